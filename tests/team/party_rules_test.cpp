// Forming a party: one person once, the cost within the limit, and the
// school formations recorded on closing.
#include <gtest/gtest.h>

#include "TeamFixture.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "team/party/PartyRules.h"

namespace {

using team_test::TeamFixture;

class PartyRulesTest : public TeamFixture {
protected:
    // The starter party, and an owned card of another person than its six.
    party::Members starters() {
        party::Members members{};
        const auto cards = user().getPartyUserCharacters();
        for (std::size_t i = 0; i < members.size() && i < cards.size(); ++i) members[i] = cards.at(i);
        return members;
    }
};

TEST_F(PartyRulesTest, ACardFitsWhenItsPersonIsFreeAndTheCostStaysWithinTheLimit) {
    party::Members members = starters();
    ASSERT_NE(members[5], nullptr);
    const int total = party::totalCost(members);
    CharacterUserParameter* same = members[2];
    // A card of the person in slot 2 fits only where it replaces that person.
    EXPECT_TRUE(party::fitsSlot(members, total, *same, members[2]));
    EXPECT_FALSE(party::fitsSlot(members, 1000, *same, members[3]));
    EXPECT_FALSE(party::fitsSlot(members, 1000, *same, nullptr));

    // Slot 5 emptied: the card of slot 5 goes back exactly at the limit.
    CharacterUserParameter* fifth = members[5];
    members[5] = nullptr;
    const int without = party::totalCost(members);
    EXPECT_TRUE(party::fitsSlot(members, without + party::costOf(fifth), *fifth, nullptr));
    EXPECT_FALSE(party::fitsSlot(members, without + party::costOf(fifth) - 1, *fifth, nullptr));
    // Picked first, the same card leaves the empty slot grey at equality.
    EXPECT_FALSE(party::slotOpen(without, without + party::costOf(fifth), fifth, nullptr));
    EXPECT_TRUE(party::slotOpen(without, without + party::costOf(fifth) + 1, fifth, nullptr));
}

TEST_F(PartyRulesTest, SixMembersOfOneSchoolRowSetItsFlag) {
    struct Case {
        int person;
        int row;
    } rows[] = {{1, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}, {14, 2}, {15, 3}, {20, 3}, {21, 0}, {0, 0}};
    for (const Case& c : rows) EXPECT_EQ(party::formationRow(c.person), c.row) << c.person;

    party::Members members{};
    hz::HandleVector<CharacterUserParameter> cards;
    for (int person : {1, 2, 3, 6, 7, 8}) {
        CharacterUserParameter* card = nullptr;
        for (CharacterUserParameter* owned : user().getUserCharacters())
            if (party::personOf(owned) == person) card = owned;
        if (!card) {
            card = CharacterUserParameter::create();
            card->setChParam(CharacterParameter::create());
            card->getChParam()->setNameIndex(unsigned(person));
        }
        cards.pushBack(card);
        members[cards.size() - 1] = card;
    }
    MissionManager& missions = *user().getMissionManager();
    missions.setRinseiMemberFormation(false);
    party::recordFormations(members, missions);
    EXPECT_TRUE(missions.getRinseiMemberFormation());
    EXPECT_FALSE(missions.getKazamineMemberFormation());
    members[0] = nullptr;
    party::recordFormations(members, missions);
    EXPECT_TRUE(missions.getRinseiMemberFormation()) << "closing never clears a flag";
}

}  // namespace
