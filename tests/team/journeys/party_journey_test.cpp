// The party changed by touch: a slot picked, a card that would break the cost
// limit refused (grey, nothing changes), a card that fits put in, the list
// sorted by cost, and the editor closed: the party is saved on the device
// and on the service, and the home screen is built again around it.
#include <algorithm>

#include "TeamJourney.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "team/Masters.h"
#include "team/party/CharactersSortScene.h"
#include "team/party/PartyRules.h"
#include "team/party/PartySelectScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"

namespace {

using namespace team_journey;

// Slots count from 0, so this is the sixth, touched at x = 27.5 + 53 * 5 = 292.5.
constexpr int kSlot = 5;
constexpr hz::Vec2 kSort{265, 284 + 58}, kClose{298, 284 + 196};
constexpr hz::Vec2 kCostKey{160, 284 - 29};  // key 8, コスト
constexpr float kListTop = 284 - 235 + 265, kEntry = 63.6f;

hz::Vec2 slotAt(int slot) { return {27.5f + 53 * float(slot), 284 + 124}; }
// Entry `index` of the list, scrolled to its top.
hz::Vec2 entryAt(std::size_t index) {
    // Five entries to a row, rows going down from y = 314. Entry 7 is column 2 of row 1: x = 33.8
    // + 127.2 = 161, y = 314 - 63.6 - 31.8 = 218.6.
    return {1 + 32.8f + kEntry * float(index % 5), kListTop - kEntry * float(index / 5) - kEntry / 2};
}

class PartyJourney : public TeamJourney {
protected:
    PartySelectScene* editor() { return child<PartySelectScene>(Child::Party); }
    // Looked up at each press, since sorting moves the cards. A card not in the list gives the
    // list's size, one past the last entry.
    std::size_t entryOf(const CharacterUserParameter* card) {
        const auto& cards = editor()->getCharacterCards();
        return std::size_t(std::find(cards.begin(), cards.end(), card) - cards.begin());
    }
    // Carry the chosen ids out of the setup lambda. They stay 0 if an assertion there returns
    // early, which the test checks before it goes on.
    int fitsId = 0, tooCostlyId = 0;
};

TEST_F(PartyJourney, ASlotTakesACardWithinTheCostNotOneBeyondItAndTheSavedPartyComesHome) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome([&](UserParameter& player) {
        // A party that fills its cost limit, and two cards of people not in
        // it: one that fits slot 5 and one that would break the limit there.
        party::Members members{};
        for (int i = 0; i < party::kSlots; ++i)
            members[std::size_t(i)] = player.searchUserCharacterID(player.getUserParty()->getMember(i));
        // With the limit equal to the party's total, the room in the slot is exactly the cost of
        // the card that leaves it: if that is 12, a card of 12 fits and one of 13 does not.
        player.setPartyCost(party::totalCost(members));
        const int room = party::costOf(members[kSlot]);
        // Compares people, not cards, because another card of a person already in the party would
        // be refused for that reason and not for its cost.
        auto inParty = [&](int person) {
            for (const CharacterUserParameter* card : members)
                if (party::personOf(card) == person) return true;
            return false;
        };
        const hz::HandleVector<CharacterParameter> masters = team::masterList<CharacterParameter>(
            JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
        CharacterParameter *fits = nullptr, *tooCostly = nullptr;
        for (CharacterParameter* master : masters) {
            // Cards already owned are passed over too, so that the later search by card id finds
            // the one added here.
            if (inParty(int(master->getNameIndex())) || player.searchUserCharacter_chID(int(master->getCh_ID())))
                continue;
            // Keeps the costliest card that still fits and, below, the costliest of those that do
            // not; on equal cost the first one found stays.
            if (master->getCost() <= room && (!fits || master->getCost() > fits->getCost())) fits = master;
            if (master->getCost() > room && (!tooCostly || master->getCost() > tooCostly->getCost()))
                tooCostly = master;
        }
        ASSERT_TRUE(fits && tooCostly) << "the masters hold both";
        for (CharacterParameter* master : {fits, tooCostly}) {
            CharacterUserParameter* card = CharacterUserParameter::create();
            card->setChID(int(master->getCh_ID()));
            card->setChLevel(1);
            card->setSkilLevel(1);
            // Counted before the card is added, so the two new cards get different record ids:
            // after six owned cards, 7 and then 8.
            card->setUserRecordID(int(player.getUserCharacters().size()) + 1);
            card->setChParam(master);
            player.addUserCharacter(card);
        }
        fitsId = int(fits->getCh_ID());
        tooCostlyId = int(tooCostly->getCh_ID());
    }));
    ASSERT_GT(fitsId, 0);
    PartySelectScene* shown = open<PartySelectScene>(kPartyButton, Child::Party);
    ASSERT_NE(shown, nullptr);
    shot("party");
    CharacterUserParameter* fits = user().searchUserCharacter_chID(fitsId);
    CharacterUserParameter* tooCostly = user().searchUserCharacter_chID(tooCostlyId);
    // Read before any touch, as the refusal is proved by the slot and the total staying as they
    // were.
    CharacterUserParameter* replaced = shown->getMembers()[kSlot];
    const int total = shown->getTotalCost();

    press(slotAt(kSlot));
    ASSERT_EQ(shown->getSelectedSlot(), kSlot);
    shot("party-slot-picked");
    EXPECT_FALSE(shown->checkEnableCharacter(tooCostly)) << "grey";
    press(entryAt(entryOf(tooCostly)));
    EXPECT_EQ(shown->getMembers()[kSlot], replaced) << "refused beyond the cost limit";
    // The next press relies on this: it puts the fitting card in without picking the slot again.
    EXPECT_EQ(shown->getSelectedSlot(), kSlot) << "the pick stands";
    EXPECT_EQ(shown->getTotalCost(), total);
    shot("party-refused");
    press(entryAt(entryOf(fits)));
    EXPECT_EQ(shown->getMembers()[kSlot], fits) << "taken within the cost limit";
    // A swap takes the old cost off and puts the new one on: a total of 100 with 12 out and 11 in
    // gives 99.
    EXPECT_EQ(shown->getTotalCost(), total - party::costOf(replaced) + party::costOf(fits));
    EXPECT_LE(shown->getTotalCost(), shown->getCostLimit());
    EXPECT_TRUE(driver->showsText(std::to_string(shown->getTotalCost()) + "/" + std::to_string(shown->getCostLimit())));
    shot("party-changed");

    press(kSort);
    ASSERT_TRUE(stepUntil([&] { return shown->getSortScene() != nullptr; }, 2));
    driver->frames(40);
    shot("party-sort");
    press(kCostKey);
    // Choosing a key closes the sort window by itself; no close button is pressed.
    ASSERT_TRUE(stepUntil([&] { return shown->getSortScene() == nullptr; }, 2));
    EXPECT_EQ(shown->getSortLabel()->getString(), "コスト順");
    const auto& sorted = shown->getCharacterCards();
    // Starts by comparing entries 1 and 2, because entry 0 is the remove entry and has no place in
    // the order.
    for (std::size_t i = 2; i < sorted.size(); ++i)
        EXPECT_GE(party::costOf(sorted[i - 1]), party::costOf(sorted[i])) << "most costly first";
    driver->frames(10);
    shot("party-sorted");

    press(kClose);
    // Asks for the child afresh instead of using shown, which must not be touched once the editor
    // has closed.
    ASSERT_TRUE(stepUntil([&] { return child<PartySelectScene>(Child::Party) == nullptr && homeIdle(); }, 10))
        << "the home screen built again";
    EXPECT_TRUE(savedEverywhere());
    // The saved party names its members by the player's record id, not by the card id used to find
    // them.
    EXPECT_EQ(user().getUserParty()->getMember(kSlot), fits->getUserRecordID());
    driver->frames(30);
    shot("party-home");
}

}  // namespace
