// The gacha by touch from the home screen: a banner's contents looked at;
// silver and gold, a single draw and a ten-draw each, every reveal tapped
// through to the result and closed; each play paid once, its cards granted
// and the save on the service. Then a card
// the player owns comes again: its limit breaks, and when it comes once more
// at its cap it turns into silver coins, each told in its notice.
#include <stdlib.h>

#include "TeamJourney.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "team/Masters.h"
#include "team/cards/LevelUpWindow.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaDraw.h"
#include "team/gacha/GatshaScene.h"
#include "team/gacha/LimitBreakManager.h"
#include "ui/InfoTable.h"

namespace {

using namespace team_journey;
using Button = GatshaInfo::GatshaBtnInfo;

// Screen points for the touches. kDrawButtonY works out at 284 - 230 + 210 = 264, the height of
// kYes, and the left draw button at x = 88 lies almost under yes at x = 90. A yes pressed before
// the dialog is up would land on the draw button instead, so each yes below waits for the dialog.
constexpr hz::Vec2 kNextPage{304, 284}, kPreviousPage{16, 284};
constexpr hz::Vec2 kYes{90, 264};
constexpr hz::Vec2 kAnywhere{160, 330};
constexpr hz::Vec2 kNoticeOk{160, 284 - 150};
constexpr hz::Vec2 kResultClose{79.5f, 46};
constexpr hz::Vec2 kResultAgain{234, 46};
constexpr hz::Vec2 kListClose{298, 284 + 146};
constexpr hz::Vec2 kContents{160, 284 - 230 + 64}, kContentsClose{298, 284 + 206};
constexpr float kDrawButtonY = 284 - 230 + 210;

// What find() hands back. A page of -1 means no banner matched, so a caller checks page before it
// uses the rest.
struct Place {
    int page = -1;
    int index = 0;
    Button button;
    hz::Vec2 at;
};

class GachaJourney : public TeamJourney {
protected:
    GatshaScene* list() { return child<GatshaScene>(Child::Gacha); }
    // Null when the list is gone or no play is under way, so the tests wait for null to know that
    // a result has closed. Ask again after each step rather than keep the pointer.
    GatshaActionManager* play() { return list() ? list()->getPlay() : nullptr; }

    // The first button on offer that pays with `gold` and draws `drops`.
    Place find(bool gold, int drops) {
        const hz::HandleVector<GatshaInfo>& banners = list()->getBanners();
        for (std::size_t page = 0; page < banners.size(); ++page) {
            // The two copies are indexed by btn1 and btn2 below, so those constants have to stay 0
            // and 1 in this order.
            const Button buttons[] = {GatshaScene::drawButton(*banners.at(page), GatshaScene::btn1),
                                      GatshaScene::drawButton(*banners.at(page), GatshaScene::btn2)};
            // A coin_type of 0 marks a button the banner does not have. Two buttons stand at x =
            // 88 and 232, a lone one in the middle at 160, so the touch point depends on both.
            const bool both = buttons[0].coin_type != 0 && buttons[1].coin_type != 0;
            for (int b : {GatshaScene::btn1, GatshaScene::btn2}) {
                const Button& button = buttons[b];
                // Type 2 is gold and every other non-zero type passes as silver: with gold false,
                // type 1 gives (1 == 2) != false, which is false, and the button is kept.
                if (button.coin_type == 0 || (button.coin_type == 2) != gold || button.drop_cnt != drops) continue;
                return {int(page), b, button, {both ? (b == 0 ? 88.0f : 232.0f) : 160.0f, kDrawButtonY}};
            }
        }
        return {};
    }
    // The offset runs negative as the table moves to later pages. Adding a half before the cut to
    // int rounds to the nearest page: 1.6 pages along gives 2.1, so page 2.
    int shownPage() { return int(-list()->getTable()->getTableViewContentOffset().x / GatshaScene::kPage + 0.5f); }
    void toPage(int page) {
        // The direction is chosen anew before each press, and ten presses are the limit, so a list
        // that does not turn fails the check below instead of looping for ever.
        for (int i = 0; i < 10 && shownPage() != page; ++i) press(shownPage() < page ? kNextPage : kPreviousPage);
        EXPECT_EQ(shownPage(), page);
        driver->frames(10);
    }
    // Presses a draw button and answers yes; with a seed, the device's random
    // numbers start from it as the play is made.
    void draw(hz::Vec2 at, const std::string& name, long seed = 0) {
        press(at);
        ASSERT_TRUE(stepUntil([&] { return list()->getDialog() != nullptr; }, 2)) << "the dialog";
        driver->frames(30);
        shot(name + "-dialog");
        driver->down(kYes);
        // Seeded between touch and release, because the release makes the play: the fewer steps
        // between the seed and the draw, the less chance that something else takes a random number
        // first. Zero leaves the generator alone, so it cannot serve as a seed.
        if (seed) srand48(seed);
        driver->up(kYes);
        ASSERT_NE(play(), nullptr) << "the play is made";
    }
    // Taps every reveal, closes every notice and stops on the result screen.
    void revealToTheEnd(const std::string& name) {
        driver->frames(30);
        shot(name + "-opening");
        int reveals = 0, notices = 0;
        // The condition does the tapping itself: each pass handles one notice or one reveal and
        // returns false until the result shows. An open notice comes before a waiting reveal, so
        // the reveal's tap is not sent while the notice is up.
        ASSERT_TRUE(stepUntil(
            [&] {
                GatshaActionManager* shown = play();
                if (!shown) return false;
                if (shown->showsResult()) return true;
                if (LimitBreakManager* queue = shown->getLimitBreakManager(); queue && queue->getWindow()) {
                    driver->frames(40);
                    shot(name + "-notice-" + std::to_string(++notices));
                    press(kNoticeOk);
                } else if (shown->isWaitingTap()) {
                    // The counter goes up for each reveal, though just the first two are
                    // photographed; the check after the loop needs the full count.
                    if (++reveals <= 2) shot(name + "-reveal-" + std::to_string(reveals));
                    press(kAnywhere);
                }
                return false;
            },
            120))
            << "the result screen";
        EXPECT_EQ(reveals, int(play()->getResults().size())) << "each result was revealed and tapped";
        driver->frames(40);
        shot(name + "-result");
    }
    // Silver coins the play's duplicates at their caps turned into.
    int convertedSilver() {
        // Reads the play, so call it before the result is closed, when play() is still set.
        int silver = 0;
        for (CharacterUserParameter* card : play()->getGranted().converted)
            silver += CharacterUserParameter::getChangeSilverCoinValue(card->getChParam());
        return silver;
    }
};

TEST_F(GachaJourney, SilverAndGoldDrawnSingleAndTenRevealedToTheEndAndADuplicateBreaksItsLimitThenTurnsToSilver) {
    ASSERT_NO_FATAL_FAILURE(reachIdleHome([](UserParameter& player) {
        player.setSilverCoin(20000);
        player.setGoldCoin(1000);
    }));
    ASSERT_NE(open<GatshaScene>(kGachaButton, Child::Gacha), nullptr);
    shot("gacha-list");
    press(kContents);
    ASSERT_TRUE(stepUntil([&] { return list()->getContents() != nullptr; }, 2)) << "what the banner gives";
    driver->frames(40);
    shot("gacha-contents");
    press(kContentsClose);
    ASSERT_TRUE(stepUntil([&] { return list()->isIdle(); }, 2));

    for (bool gold : {false, true})
        for (int drops : {1, 10}) {
            const std::string name = std::string(gold ? "gold-" : "silver-") + std::to_string(drops);
            SCOPED_TRACE(name);
            const Place place = find(gold, drops);
            ASSERT_GE(place.page, 0) << "a banner offers it";
            toPage(place.page);
            shot(name + "-page");
            // Taken before the play, as the checks below compare against the purse and cards of
            // this round, not those the test began with.
            const int silver = user().getSilverCoin(), goldCoins = user().getAllGoldCoin();
            const std::size_t cards = user().getUserCharacters().size();
            ASSERT_NO_FATAL_FAILURE(draw(place.at, name));
            ASSERT_NO_FATAL_FAILURE(revealToTheEnd(name));
            const std::size_t results = play()->getResults().size();
            EXPECT_EQ(results, std::size_t(drops));
            // Random draws may hit a card at its cap, so its coins are added back: from 20000, a
            // price of 200 and one duplicate worth 50 would leave 19850.
            EXPECT_EQ(user().getSilverCoin(), silver - (gold ? 0 : place.button.play_number) + convertedSilver());
            EXPECT_EQ(user().getAllGoldCoin(), goldCoins - (gold ? place.button.play_number : 0)) << "paid once";
            // Duplicates add no card; the list grows by the new ids alone.
            EXPECT_EQ(user().getUserCharacters().size(), cards + play()->getGranted().newCharacterIds.size());
            EXPECT_TRUE(savedEverywhere());
            press(kResultClose);
            ASSERT_TRUE(stepUntil([&] { return play() == nullptr && list()->isIdle(); }, 2)) << "the list again";
        }

    // A card of the single silver draw that a known start of the random
    // numbers gives, owned one limit break short of its cap.
    const Place silver = find(false, 1);
    const std::vector<gacha::Tier> tiers =
        gacha::readTiers(list()->getBanners().at(std::size_t(silver.page))->getGatshaProbabilityJson());
    long seed = 1;
    int cardId = 0;
    // Tries seeds with the game's own draw function until one gives a card. The loop steps once
    // more after a find: found at 3, it leaves with 4, and the decrement below restores 3. With no
    // find, cardId stays 0 and the assertion stops the test.
    for (; seed < 1000 && !cardId; ++seed) {
        srand48(seed);
        const hz::HandleVector<GatshaItemInfo> drawn = gacha::draw(tiers, silver.button, lrand48);
        if (drawn.size() == 1 && drawn.at(0)->getRare() > 0) cardId = drawn.at(0)->getItemId();
    }
    --seed;
    ASSERT_GT(cardId, 0);
    const hz::HandleVector<CharacterParameter> masters = team::masterList<CharacterParameter>(
        JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
    CharacterParameter* master = team::atPosition(masters, cardId);
    ASSERT_NE(master, nullptr);
    // The distance from 99 down by ten per rarity, in steps of five rounded up: rarity 3 gives (99
    // - 30 + 4) / 5 = 14, where 69 / 5 is 13.8.
    const int cap = (99 - 10 * master->getRare() + 4) / 5;
    CharacterUserParameter* card = user().searchUserCharacter_chID(cardId);
    // The four plays above may already have granted this card, so one is made just when the search
    // finds none.
    if (!card) {
        card = CharacterUserParameter::create();
        card->setChID(cardId);
        card->setChLevel(1);
        card->setSkilLevel(1);
        card->setUserRecordID(int(user().getUserCharacters().size()) + 1);
        card->setChParam(master);
        user().addUserCharacter(card);
    }
    // Set for a found card as well as a new one: the first duplicate then reaches the cap and the
    // second has nowhere to go but silver.
    card->setChLevelLimit(cap - 1);

    toPage(silver.page);
    const int before = user().getSilverCoin();
    ASSERT_NO_FATAL_FAILURE(draw(silver.at, "limit-break", seed));
    ASSERT_NO_FATAL_FAILURE(revealToTheEnd("limit-break"));
    EXPECT_EQ(play()->getGranted().limitBroken.size(), 1u);
    EXPECT_EQ(card->getChLevelLimit(), cap);
    EXPECT_EQ(user().getSilverCoin(), before - silver.button.play_number);

    // Again, from the result: the same card, now at its cap.
    press(kResultAgain);
    ASSERT_TRUE(stepUntil([&] { return list()->getDialog() != nullptr; }, 2)) << "the same button asks again";
    driver->frames(30);
    driver->down(kYes);
    // The same seed at the same moment of the touch draws the same card again.
    srand48(seed);
    driver->up(kYes);
    ASSERT_NE(play(), nullptr);
    ASSERT_NO_FATAL_FAILURE(revealToTheEnd("to-silver"));
    ASSERT_EQ(play()->getGranted().converted.size(), 1u);
    EXPECT_EQ(card->getChLevelLimit(), cap);
    // The balance in before predates both plays, hence two prices; the conversion is paid for the
    // second one alone.
    EXPECT_EQ(user().getSilverCoin(),
              before - 2 * silver.button.play_number + CharacterUserParameter::getChangeSilverCoinValue(master));
    EXPECT_TRUE(savedEverywhere());
    press(kResultClose);
    ASSERT_TRUE(stepUntil([&] { return play() == nullptr && list()->isIdle(); }, 2));

    press(kListClose);
    EXPECT_TRUE(stepUntil([&] { return homeIdle(); }, 2)) << "home again";
}

}  // namespace
