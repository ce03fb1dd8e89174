// What a race earns and costs, as plain figures: the score, the final silver
// and the experience against a model written from the rules' tables; the
// cards a race owes; the ticket clock and the costs of an entry; the runs of
// a course's ground; the event's dates as their texts give them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Object.h"
#include "data/master/CharacterParameter.h"
#include "data/master/StageInfo.h"
#include "data/player/MissionManager.h"
#include "data/player/UserParameter.h"
#include "race/result/ResultRules.h"
#include "race/tournament/CourseView.h"
#include "race/tournament/EventScene.h"
#include "race/tournament/TounamentInformation.h"
#include "race/tournament/TounamentParticipationScene.h"

namespace {

// A rank outside 1 to 3 counts as unplaced in the model. blackMany matters there only as zero or
// not zero, and revision touches the score alone, never the silver.
struct Race {
    int middle, final, silver, gold, cds, blackMany, albums, chain;
    float revision;
};

// The model: a rank's middle row sets the factors, its final row multiplies
// them; each pick-up adds its bonus and points as the tables give.
struct Model {
    int finalSilver, score;
};
// The first race below runs through as follows: 120 + 50 + 100 + 50 + 20 + 60 = 400 silver, times
// 1.2 x 1.5, is 720. Points are 800 for albums and chain, 500 and 1000 for the ranks, 500 for the
// gold coin and 50 x 720 for the silver, 38 800 together; times 3.75 x 2 that gives 291 000.
Model model(const Race& r) {
    static const int mSilver[] = {10, 70, 50, 30}, mPoints[] = {100, 700, 500, 300};
    static const float mCoin[] = {1.0f, 1.3f, 1.2f, 1.1f}, mScore[] = {1.0f, 2.0f, 1.5f, 1.3f};
    static const int fSilver[] = {10, 100, 70, 50}, fPoints[] = {100, 1000, 700, 500};
    // Row 0 serves every other rank, so a fifth place still earns the smallest bonus and never
    // indexes past the tables.
    const int m = r.middle >= 1 && r.middle <= 3 ? r.middle : 0;
    const int f = r.final >= 1 && r.final <= 3 ? r.final : 0;
    float coin = mCoin[m], score = mScore[m];
    if (f == 1) coin *= 1.5f, score *= 2.5f;
    if (f == 2) coin *= 1.3f, score *= 2.0f;
    if (f == 3) coin *= 1.1f, score *= 1.5f;
    int silver = r.silver + mSilver[m] + fSilver[f];
    float item = 1.0f;
    int other = 0, coinPoints = 0;
    // Gold sets the item factor to twice the coin count, so it has to come before the two lines
    // that multiply it: two gold coins and one CD give 4 x 1.5 = 6. Assigned later, it would wipe
    // out their 1.5.
    if (r.gold > 0) silver += 50 * r.gold, coinPoints += 500 * r.gold, item = 2.0f * float(r.gold);
    if (r.cds > 0) silver += 30 * r.cds, other += 300 * r.cds, item *= 1.5f;
    // A count above zero pays once: three give the same 30 silver and 300 points as one does,
    // unlike the CDs, whose silver and points grow with their number.
    if (r.blackMany > 0) silver += 30, other += 300, item *= 1.5f;
    silver += 10 * r.albums + 20 * r.chain;
    other += 100 * r.albums + 200 * r.chain;
    // Silver is rounded half up before it is turned into points, so the rounding reaches the
    // score: 187 x 1.1 = 205.7 becomes 206 and brings 10 300 points.
    const int final = int(float(silver) * coin + 0.5f);
    coinPoints += 50 * final;
    // The factors are multiplied with each other first, and the product is cut to a whole number,
    // not rounded. Keep this grouping: floats multiplied in another order can land just below a
    // whole number and come out one point lower.
    return {final, int(float(other + mPoints[m] + fPoints[f] + coinPoints) * (score * item * r.revision))};
}

TEST(ResultRules, ScoreAndSilverAgreeWithTheModelOnATableOfRaces) {
    const Race races[] = {
        {2, 1, 120, 1, 0, 0, 2, 3, 1.0f},  // 400 silver before the factor 1.8
        {5, 3, 37, 0, 2, 1, 0, 0, 1.0f},   // 187 silver, factor 1.1
        {1, 1, 0, 0, 0, 0, 0, 0, 1.0f},    {3, 2, 55, 2, 1, 0, 5, 1, 1.2f},  {7, 7, 9, 0, 0, 3, 0, 0, 1.0f},
        {1, 4, 9999, 3, 4, 2, 1, 6, 0.8f}, {4, 2, 300, 0, 0, 0, 0, 4, 1.5f},
    };
    for (const Race& r : races) {
        STAGE_GAIN_ITEM_STATUS gains;
        gains.silverCoin = r.silver, gains.goldCoin = r.gold, gains.kiraRinaCd = r.cds, gains.blackMany = r.blackMany;
        // The same id is repeated because the number of entries counts here; duplicates are paid
        // in full.
        gains.bondsAlbumIds.assign(std::size_t(r.albums), 7);
        gains.chainCount = r.chain;
        const result_rules::Score got = result_rules::scoreOf(r.middle, r.final, gains, r.revision);
        const Model want = model(r);
        EXPECT_EQ(got.finalSilver, want.finalSilver) << r.middle << "/" << r.final << " silver " << r.silver;
        EXPECT_EQ(got.score, want.score) << r.middle << "/" << r.final << " silver " << r.silver;
    }
    // The worked races: 720 silver, 38 800 points; 206 silver, 11 800 points.
    STAGE_GAIN_ITEM_STATUS first;
    first.silverCoin = 120, first.goldCoin = 1, first.bondsAlbumIds = {1, 2}, first.chainCount = 3;
    const result_rules::Score a = result_rules::scoreOf(2, 1, first, 1.0f);
    EXPECT_EQ(a.finalSilver, 720);
    EXPECT_EQ(a.coinPoints, 36500);
    // Uses the model's own grouping of floats, 3.75 from the ranks and 2 from one gold coin, so
    // the comparison can be exact.
    EXPECT_EQ(a.score, int(38800.0f * (3.75f * 2.0f)));
    STAGE_GAIN_ITEM_STATUS second;
    second.silverCoin = 37, second.kiraRinaCd = 2, second.blackMany = 1;
    const result_rules::Score b = result_rules::scoreOf(5, 3, second, 1.0f);
    EXPECT_EQ(b.finalSilver, 206);
    EXPECT_EQ(b.otherPoints + b.middlePoints + b.finalPoints + b.coinPoints, 11800);
}

TEST(ResultRules, ExperienceAndCardsOwed) {
    // The figures fit whole thousands of the score times one plus the bonus, cut down: 12 x 1.5 =
    // 18, 8 x 1.3 = 10.4 gives 10, and 999 holds no full thousand, so even a bonus of 2 yields
    // nothing.
    EXPECT_EQ(result_rules::experienceOf(12500, 0.5f), 18);
    EXPECT_EQ(result_rules::experienceOf(8300, 0.3f), 10);
    EXPECT_EQ(result_rules::experienceOf(999, 2.0f), 0);
    // One card is owed for each first place, middle and final counted apart, so two firsts owe
    // two, while a fourth and a second owe none.
    EXPECT_EQ(result_rules::cardsOwed(1, 1), 2);
    EXPECT_EQ(result_rules::cardsOwed(2, 1), 1);
    EXPECT_EQ(result_rules::cardsOwed(1, 3), 1);
    EXPECT_EQ(result_rules::cardsOwed(4, 2), 0);
}

TEST(ResultRules, RivalCardsAreDrawnOnlyFromRivalsThatDropAndAlbumsSitInRowsOfFour) {
    // Draws that miss, then hit: every rival that drops is walked again until nothing is owed.
    std::vector<long> draws = {50, 0, 7, 99, 11};
    std::size_t next = 0;
    auto draw = [&] { return draws[next++ % draws.size()]; };
    EXPECT_EQ(result_rules::drawCards(2, {{31, 0.5f}, {32, 0.0f}, {33, 1.0f}}, draw), (std::vector<int>{31, 31}));
    // No rival drops anything (or there is none): nothing is owed, and the draw ends.
    EXPECT_TRUE(result_rules::drawCards(2, {{31, 0.0f}, {32, 0.0f}}, draw).empty());
    EXPECT_TRUE(result_rules::drawCards(1, {}, draw).empty());
    EXPECT_TRUE(result_rules::drawCards(0, {{31, 1.0f}}, draw).empty());

    // The figures fit an x that starts at 160 - 40 x (albums in the row - 1) and goes on by 85:
    // two albums stand at 120 and 205, the last of four at 40 + 3 x 85 = 295. The second row lies
    // 60 lower.
    EXPECT_EQ(result_rules::albumPlace(0, 1, 300), hz::Vec2(160, 300));
    EXPECT_EQ(result_rules::albumPlace(0, 2, 300), hz::Vec2(120, 300));
    EXPECT_EQ(result_rules::albumPlace(1, 2, 300), hz::Vec2(205, 300));
    // Five albums: four in the first row, the fifth alone in the centre below.
    EXPECT_EQ(result_rules::albumPlace(3, 5, 300), hz::Vec2(295, 300));
    EXPECT_EQ(result_rules::albumPlace(4, 5, 300), hz::Vec2(160, 240));
}

class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        user = UserParameter::create();
        user->setMissionManager(MissionManager::create());
    }
    void TearDown() override {
        user = nullptr;
        hz::AutoreleasePool::drain();
    }
    hz::Handle<UserParameter> user;
};

TEST_F(Entry, TicketsComeBackOnTheServerClock) {
    using Scene = TounamentParticipationScene;
    struct Case {
        int tickets, recovery, now, wantTickets, wantRecovery;
    };
    // A ticket takes 900 seconds. In the first row the clock moves by 900 only, so the 300 seconds
    // left over count towards the next ticket. In the second, seven periods are cut to five
    // tickets and the clock is set to the present time, not to 10000 + 5 x 900.
    const Case cases[] = {
        {2, 10000, 10000 + 1200, 3, 10900},  // 20 minutes: one ticket, the clock on by 900 s
        {0, 10000, 10000 + 900 * 7, 5, 10000 + 900 * 7},
        {3, 10000, 9000, 5, 9000},  // a server time before the clock refills
        {4, 10000, 10100, 4, 10000},
        {5, 10000, 99999, 5, 10000},  // five or more: nothing runs
    };
    for (const Case& c : cases) {
        user->setUserTicket(c.tickets);
        user->setTicketRecoveryTime(c.recovery);
        Scene::updateTicket(*user, c.now);
        EXPECT_EQ(user->getUserTicket(), c.wantTickets) << c.tickets << " at " << c.now;
        EXPECT_EQ(user->getTicketRecoveryTime(), c.wantRecovery) << c.tickets << " at " << c.now;
    }
}

TEST_F(Entry, SpendingChecksThePricesAgainAndStartsTheClockBelowFive) {
    using Scene = TounamentParticipationScene;
    struct Case {
        int tickets, cost, silver, gold;
        bool silverOn, goldOn;
        bool ok, silverAfter, goldAfter, dropped;
        int ticketsAfter, silverLeft, goldLeft;
        bool clockStarts;
    };
    // A boost costs 1000 silver or 10 gold. An entry whose boosts cannot be paid still succeeds
    // without them; too few tickets fail it as a whole, with coins, tickets and switches left as
    // they were.
    const Case cases[] = {
        {5, 1, 1000, 10, true, true, true, true, true, false, 4, 0, 0, true},
        {4, 1, 0, 0, false, false, true, false, false, false, 3, 0, 0, false},
        {7, 1, 999, 9, true, true, true, false, false, true, 6, 999, 9, false},  // spent since: the boosts go off
        {7, 3, 0, 0, false, false, true, false, false, false, 4, 0, 0, true},    // from above five to below it
        {2, 3, 5000, 50, true, true, false, true, true, false, 2, 5000, 50, false},
    };
    for (const Case& c : cases) {
        user->setUserTicket(c.tickets);
        // 123 marks an untouched clock and 5000 is the time handed to spend, so the last check can
        // tell the two apart. The clock starts when the tickets fall from five or more to below
        // five; going from 4 to 3, a restart would throw away the time already waited.
        user->setTicketRecoveryTime(123);
        user->setSilverCoin(c.silver);
        user->setGoldCoin(c.gold);
        bool silver = c.silverOn, gold = c.goldOn;
        const Scene::Spent spent = Scene::spend(*user, c.cost, silver, gold, 5000);
        EXPECT_EQ(spent.ok, c.ok) << c.tickets << "/" << c.cost;
        EXPECT_EQ(spent.boostDropped, c.dropped);
        EXPECT_EQ(silver, c.silverAfter);
        EXPECT_EQ(gold, c.goldAfter);
        EXPECT_EQ(user->getUserTicket(), c.ticketsAfter);
        EXPECT_EQ(user->getSilverCoin(), c.silverLeft);
        EXPECT_EQ(user->getAllGoldCoin(), c.goldLeft);
        EXPECT_EQ(user->getTicketRecoveryTime(), c.clockStarts ? 5000 : 123) << c.tickets << "/" << c.cost;
    }
}

TEST(TounamentInformation, RivalsStrongestFirstAndUnknownCardsLeftOut) {
    auto card = [](int id, int rare) {
        JsonRow row;
        for (const char* key : {"img_name",
                                "stand_img_name",
                                "face_img_name",
                                "face_img_index",
                                "face_home_img_name",
                                "ktin_img_name",
                                "school_index",
                                "cost",
                                "suitable_no",
                                "ace_skil_index",
                                "skil_index",
                                "stamina",
                                "sprint",
                                "climber",
                                "spirit",
                                "acceleration",
                                "deceleration",
                                "sp_stamina_dec_travel",
                                "sp_stamina_dec_acc",
                                "cl_stamina_dec_travel",
                                "cl_stamina_dec_acc",
                                "stamina_recovery",
                                "home_serif_json"})
            row[key] = "0";
        row["id"] = std::to_string(id), row["name_index"] = "1", row["rare"] = std::to_string(rare);
        return row;
    };
    const RowTable cards = {{1, card(1, 2)}, {2, card(2, 5)}, {3, card(3, 3)}, {5, card(5, 1)}, {6, card(6, 5)}};
    auto rival = [](int id, int level) {
        return JsonRow{{"character_index", std::to_string(id)}, {"lv", std::to_string(level)}};
    };
    // Card 4 has no entry in cards, so its rival drops out; the rest have rarities 2, 5, 3, 5 and
    // 1 in row order, which takes a real sort to arrange.
    const RowTable rows = {{1, rival(1, 3)}, {2, rival(2, 4)}, {3, rival(4, 9)},
                           {4, rival(3, 2)}, {5, rival(6, 7)}, {6, rival(5, 1)}};
    const auto rivals = TounamentInformation::rivalsOf(rows, cards);
    ASSERT_EQ(rivals.size(), 5u) << "card 4 is unknown";
    std::vector<int> rarities;
    for (const auto& r : rivals) rarities.push_back(r.card ? r.card->getRare() : -1);
    EXPECT_EQ(rarities, (std::vector<int>{5, 5, 3, 2, 1}));
    // Third place is card 3, whose level is 2: the level has to move with its card.
    EXPECT_EQ(rivals[2].level, 2);
    hz::AutoreleasePool::drain();
}

TEST(CourseView, RunsOfTheGroundAndTheEventDays) {
    using Runs = std::vector<std::pair<int, int>>;
    // Each pair is a ground value and the length of its run: two cells of 0, three of 1, two of 2.
    EXPECT_EQ(course_view::runsOf({0, 0, 1, 1, 1, 2, 2}), (Runs{{0, 2}, {1, 3}, {2, 2}}));
    EXPECT_EQ(course_view::runsOf({}), Runs{});
    // The day of the text itself, whatever the phone's zone.
    EXPECT_EQ(EventScene::dayText("2026-01-31 00:00:00"), "1月31日");
    EXPECT_EQ(EventScene::dayText("2026-12-01 23:59:59"), "12月1日");
    EXPECT_EQ(EventScene::dayText("soon"), "-");
    hz::Handle<StageInfo> course = StageInfo::create();
    course->setStartTimeLong(1000);
    course->setEndTimeLong(2000);
    // Both ends belong to the event: it is held at 1000 and at 2000, but not at 999 or 2001.
    EXPECT_TRUE(EventScene::isHeld(*course, 1000));
    EXPECT_TRUE(EventScene::isHeld(*course, 2000));
    EXPECT_FALSE(EventScene::isHeld(*course, 2001));
    EXPECT_FALSE(EventScene::isHeld(*course, 999));
    course = nullptr;
    hz::AutoreleasePool::drain();
}

}  // namespace
