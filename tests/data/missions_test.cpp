// The mission test for each of the 29 mission types, against the player's
// statistics and course records.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "data/player/UserParameter.h"

namespace data_test {
namespace {

// The player and the statistics are held side by side so that a test can change either one and
// then ask about a mission.
class Missions : public PoolFixture {
protected:
    void SetUp() override {
        player = UserParameter::create();
        statistics = MissionManager::create();
        player->setMissionManager(statistics);
    }

    // Builds a throwaway mission of the given type and value and puts the question to the current
    // statistics object. The player is passed along for the types that look at courses or albums,
    // so a test may swap in new statistics without linking them to the player.
    bool cleared(int type, int value) {
        hz::Handle<MissionInfo> mission = MissionInfo::create();
        mission->setMissionType(type);
        mission->setValue(value);
        hz::Handle<UserMissionInfo> record = UserMissionInfo::create();
        record->setMissionInfo(mission);
        return statistics->isMissionCleared(record, *player);
    }

    void addCourse(int index, int rank, int group, bool event = false, bool linked = true) {
        hz::Handle<UserStageInfo> course = UserStageInfo::create();
        course->setStageIndex(index);
        course->setBestRank(rank);
        course->setIsEventStage(event);
        if (linked) {
            // The group is kept on the linked master record and not on the player's course record,
            // so a mission about a group depends on this link.
            hz::Handle<StageInfo> master = StageInfo::create();
            master->setStageGroupIndex(group);
            course->setStageInfo(master);
        }
        player->addUserStageInfo(course);
    }

    hz::Handle<UserParameter> player;
    hz::Handle<MissionManager> statistics;
};

TEST_F(Missions, CountersClearAtTheirValue) {
    struct Case {
        int type;
        // A pointer to the setter lets one loop drive every counter in the table.
        void (MissionManager::*set)(int);
    };
    const Case cases[] = {
        {1, &MissionManager::setGatshaPlayTotal},
        {2, &MissionManager::setTenGatshaPlayTotal},
        {3, &MissionManager::setPrideContribution},
        {4, &MissionManager::setContinueTotal},
        {5, &MissionManager::setGameOverTotal},
        {9, &MissionManager::setPickUpKiraRinaCDTotal},
        {10, &MissionManager::setPickUpBlackManyTotal},
        {11, &MissionManager::setBestSpecialSkillUseCnt},
        {12, &MissionManager::setBestAbilityUpSkillUseCnt},
        {13, &MissionManager::setBestRecoverySkillUseCnt},
        {14, &MissionManager::setBestChainComboContinuation},
        {15, &MissionManager::setBestResultScore},
        {16, &MissionManager::setTheReactionTotal},
        {18, &MissionManager::setPickUpSilverCoinTotal},
        {19, &MissionManager::setBestPickUpSilverCoinTotal},
        {20, &MissionManager::setPickUpGoldCoinTotal},
        {21, &MissionManager::setSilverCoinUseTotal},
        {22, &MissionManager::setGoldCoinUseTotal},
        {23, &MissionManager::setBestCharacterLevel},
        {24, &MissionManager::setBestSkilLevel},
        {25, &MissionManager::setBestAlbumLevel},
        {29, &MissionManager::setMissionClearTotal},
    };
    for (const Case& c : cases) {
        // New statistics for each case put the counters back to zero; otherwise the 10 left by an
        // earlier case would clear its type again in the loop over the other types.
        statistics = MissionManager::create();
        (statistics.get()->*c.set)(9);
        // 9 of 10 is not enough and exactly 10 is, so reaching the value clears the mission.
        EXPECT_FALSE(cleared(c.type, 10)) << "type " << c.type;
        (statistics.get()->*c.set)(10);
        EXPECT_TRUE(cleared(c.type, 10)) << "type " << c.type;
        // Only that type reads this counter.
        for (int other = 1; other <= 29; ++other) {
            // Types 6 to 8 look at courses and 17 at albums, and they have tests of their own. The
            // flag types 26 to 28 stay in the loop and must remain uncleared, since no counter may
            // set them off.
            if (other == c.type || (other >= 6 && other <= 8) || other == 17) continue;
            EXPECT_FALSE(cleared(other, 10)) << "type " << other << " read the counter of " << c.type;
        }
    }
}

TEST_F(Missions, FormationFlagsAndTypesThatNeverClear) {
    struct Case {
        int type;
        void (MissionManager::*set)(bool);
    };
    for (Case c :
         {Case{26, &MissionManager::setRinseiMemberFormation}, Case{27, &MissionManager::setKazamineMemberFormation},
          Case{28, &MissionManager::setShiraumiMemberFormation}}) {
        statistics = MissionManager::create();
        EXPECT_FALSE(cleared(c.type, 0));
        (statistics.get()->*c.set)(true);
        // The flag alone decides: with it unset even a value of 0 does not clear, and with it set
        // a value of 12345 does.
        EXPECT_TRUE(cleared(c.type, 12345)) << "type " << c.type;
    }
    statistics = MissionManager::create();
    statistics->setAllMeetingChampionship(true);
    statistics->setStagePlayTotal(100);
    // These numbers lie outside 1 to 29, so they stay uncleared even with the two statistics above
    // filled in.
    for (int type : {0, 30, -1}) EXPECT_FALSE(cleared(type, 0)) << "type " << type;
    EXPECT_FALSE(statistics->isMissionCleared(nullptr, *player));
    // A record with no mission linked to it answers false, as a null record does.
    hz::Handle<UserMissionInfo> unlinked = UserMissionInfo::create();
    EXPECT_FALSE(statistics->isMissionCleared(unlinked, *player));
}

TEST_F(Missions, CourseMissions) {
    EXPECT_FALSE(cleared(6, 3));
    EXPECT_FALSE(cleared(7, 1));  // no course of the group
    EXPECT_FALSE(cleared(8, 0));  // no course records at all
    // Type 6 takes the value as a course index and type 7 as a group. Group 1 fails because course
    // 4 has best rank 2, group 2 holds just course 5 with rank 1 and clears, and group 3 has no
    // course, which does not count as won.
    addCourse(3, 1, 1);
    addCourse(4, 2, 1);
    addCourse(5, 1, 2);
    addCourse(3, 2, 1, /*event=*/true);
    EXPECT_TRUE(cleared(6, 3));  // the tournament course, not the event one
    EXPECT_FALSE(cleared(6, 4));
    EXPECT_FALSE(cleared(7, 1));
    EXPECT_TRUE(cleared(7, 2));
    EXPECT_FALSE(cleared(7, 3));
}

TEST_F(Missions, TheChampionshipLooksAtTheFirst32CoursesOnly) {
    for (int index = 1; index <= 32; ++index) addCourse(index, 1, 1);
    addCourse(33, 0, 1);
    EXPECT_TRUE(cleared(8, 0));
    // Element 31 is the 32nd course, the last one looked at, so its rank 2 undoes the mission that
    // the rank 0 of course 33 left alone.
    player->getUserStagesInfo()[31]->setBestRank(2);
    EXPECT_FALSE(cleared(8, 0));
}

TEST_F(Missions, TheAlbumTotalIsRefreshedBeforeTheTest) {
    // The stale 50 would clear a mission of 4. The test of the mission first overwrites it with
    // the number of albums held, 3, and so answers false.
    statistics->setTheBondAlbumTotal(50);
    for (int i = 0; i < 3; ++i) player->addUserBandAlbum(UserBondAlbum::create());
    EXPECT_FALSE(cleared(17, 4));
    // The refresh is a side effect of asking, so this has to be read after the call to cleared().
    EXPECT_EQ(statistics->getTheBondAlbumTotal(), 3);
    player->addUserBandAlbum(UserBondAlbum::create());
    EXPECT_TRUE(cleared(17, 4));
    EXPECT_EQ(statistics->getTheBondAlbumTotal(), 4);
}

TEST_F(Missions, StatisticsRoundTripTheirMap) {
    hz::Handle<MissionManager> fresh = MissionManager::create();
    JsonRow zeros = fresh->createMap();
    // 24 counters and four flags make 28; a statistic added to the map changes this number.
    EXPECT_EQ(zeros.size(), 28u);
    for (const auto& [key, text] : zeros) EXPECT_TRUE(text == "0" || text == "false") << key;
    statistics->addGatshaPlayTotal(3);
    statistics->addGatshaPlayTotal(4);
    statistics->setShiraumiMemberFormation(true);
    hz::Handle<MissionManager> back = MissionManager::parseMap(statistics->createMap());
    ASSERT_TRUE(back);
    // Adding 3 and then 4 gives 7, so the calls accumulate, and the sum survives being written as
    // text and read back.
    EXPECT_EQ(back->getGatshaPlayTotal(), 7);
    EXPECT_TRUE(back->getShiraumiMemberFormation());
    EXPECT_FALSE(back->getRinseiMemberFormation());
}

}  // namespace
}  // namespace data_test
