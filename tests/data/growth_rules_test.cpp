// The rules of the player's records: level caps and limit breaks, prices,
// grown statistics and skills, album bonuses, experience and levels, coins
// and tickets, the party and the reactions.
#include <gtest/gtest.h>

#include <climits>

#include "DataFixture.h"
#include "data/player/UserParameter.h"

namespace data_test {
namespace {

class CardGrowth : public PoolFixture {};
class AlbumGrowth : public PoolFixture {};
class AccountRules : public PoolFixture {};
class ProgressRules : public PoolFixture {};

// The single stat fills sprint, climber and spirit alike. With stamina and stat left at 0, what a
// grown card shows is its gain alone.
hz::Handle<CharacterParameter> master(int rare, int suitable, unsigned stamina = 0, unsigned stat = 0) {
    hz::Handle<CharacterParameter> card = CharacterParameter::create();
    card->setRare(rare);
    card->setSuitableNo(suitable);
    card->setStamina(stamina);
    card->setStaminaMax(stamina);
    card->setSprint(stat);
    card->setClimber(stat);
    card->setSpirit(stat);
    return card;
}

TEST_F(CardGrowth, LevelCapAndLimitBreaks) {
    struct Case {
        int rare, limitBreaks, cap;
    };
    // The caps fit 10 per rarity plus 5 per limit break, held at 99: rarity 3 with 2 breaks gives
    // 30 + 10 = 40, and rarity 1 with 18 gives 100, so 99. INT_MAX breaks have to end at 99 too,
    // without wrapping on the way.
    for (Case c : {Case{3, 2, 40}, Case{1, 18, 99}, Case{5, 10, 99}, Case{1, 0, 10}, Case{5, INT_MAX, 99}}) {
        hz::Handle<CharacterUserParameter> card = CharacterUserParameter::create();
        card->setChLevelLimit(c.limitBreaks);
        EXPECT_EQ(card->getCharacterLevelLimit(c.rare), c.cap) << c.rare << " " << c.limitBreaks;
    }
    struct Break {
        int rare, before;
        bool taken;
    };
    // Each rarity is tried one break short of its end and at it. The ends 18, 14 and 10 for
    // rarities 1, 3 and 5 are where 10 per rarity plus 5 per break comes to 100. A refused break
    // leaves the count as it was.
    for (Break b : {Break{1, 17, true}, Break{1, 18, false}, Break{5, 9, true}, Break{5, 10, false}, Break{3, 13, true},
                    Break{3, 14, false}}) {
        hz::Handle<CharacterUserParameter> card = CharacterUserParameter::create();
        card->setChLevelLimit(b.before);
        EXPECT_EQ(card->addChLevelLimit(1, b.rare), b.taken) << b.rare << " " << b.before;
        EXPECT_EQ(card->getChLevelLimit(), b.before + (b.taken ? 1 : 0));
    }
}

TEST_F(CardGrowth, PricesAndDuplicateValuesClampTheRarity) {
    struct Case {
        int level, rare, price;
    };
    // Rarities 0 and -4 cost the same 200 as rarity 1. A price beyond the range of an int stops at
    // INT_MAX instead of wrapping to a negative one.
    for (Case c : {Case{10, 3, 8000}, Case{1, 7, 2200}, Case{1, 1, 200}, Case{1, 0, 200}, Case{1, -4, 200},
                   Case{INT_MAX, 5, INT_MAX}})
        EXPECT_EQ(CharacterUserParameter::getCharacterLevelUpSilverCoin(c.level, c.rare), c.price) << c.rare;
    struct Value {
        int rare, coins;
    };
    for (Value v : {Value{1, 300}, Value{2, 1500}, Value{3, 5000}, Value{4, 10000}, Value{5, 25000}, Value{9, 25000},
                    Value{0, 300}})
        EXPECT_EQ(CharacterUserParameter::getChangeSilverCoinValue(master(v.rare, 0)), v.coins) << v.rare;
    EXPECT_EQ(CharacterUserParameter::getChangeSilverCoinValue(nullptr), 0);
    EXPECT_EQ(CharacterUserParameter::getSkilLevelUpItemValue(7, 3), 7);
}

TEST_F(CardGrowth, StatisticsGrowInSinglePrecision) {
    struct Case {
        int rare, suitable, level;
        unsigned stamina, stat;
        unsigned grownStamina, grownSprint;
    };
    // The gain is spread over the 98 steps from level 1 to 99, so level 50, 49 steps up, has half
    // of it. For 220 the order of the arithmetic shows: 220 / 98 is rounded down in single
    // precision, times 98 it falls just short of 220, and the cut to a whole number leaves 219.
    // Multiplying first would give 220.
    const Case cases[] = {
        {5, 2, 50, 0, 0, 225, 155},     // 450 / 98 * 49, 310 / 98 * 49
        {2, 0, 99, 0, 0, 275, 275},     // the full gain
        {2, 1, 99, 0, 0, 275, 219},     // a gain of 220 on 0 gives 219
        {3, 0, 1, 300, 200, 300, 200},  // level 1 is the master itself
        {9, 7, 99, 0, 0, 450, 310},     // out of the tables: rarity 5, both terrains
        {1, 0, -5, 10, 10, 0, 0},       // a negative growth stops at 0
    };
    for (const Case& c : cases) {
        hz::Handle<CharacterParameter> grown =
            CharacterUserParameter::getLevelRevChParam(c.level, master(c.rare, c.suitable, c.stamina, c.stat));
        ASSERT_TRUE(grown);
        EXPECT_EQ(grown->getStaminaMax(), c.grownStamina) << c.rare << "/" << c.suitable << "/" << c.level;
        EXPECT_EQ(grown->getStamina(), grown->getStaminaMax());
        EXPECT_EQ(grown->getSprint(), c.grownSprint) << c.rare << "/" << c.suitable << "/" << c.level;
    }
    EXPECT_EQ(CharacterUserParameter::getLevelRevChParam(10, nullptr), nullptr);

    hz::Handle<SkilParameter> skill = SkilParameter::create();
    skill->setNecessaryDistance(160);
    struct Skill {
        int level;
        float distance;
    };
    // For a distance of 160 each level after the first takes off 10: level 9 leaves 160 - 80 = 80
    // and level 16 leaves 10. Level 17 would reach 0 and is held at 1.
    for (Skill s : {Skill{1, 160}, Skill{9, 80}, Skill{16, 10}, Skill{17, 1}, Skill{40, 1}}) {
        // The same skill is passed on each turn, so the call has to leave its argument alone;
        // shortening it in place would add up from one level to the next.
        hz::Handle<SkilParameter> shorter = CharacterUserParameter::getLevelRevSkilParam(s.level, skill);
        EXPECT_EQ(shorter->getNecessaryDistance(), s.distance) << s.level;
    }
}

TEST_F(CardGrowth, CopyOfAnOwnedCardKeepsNeitherDateNorFavourite) {
    hz::Handle<CharacterUserParameter> card = CharacterUserParameter::create();
    card->setIsFavorite(true);
    card->setCreated(123);
    card->setChLevel(12);
    // A master is set so that the null below shows the copy dropping the link; whoever needs the
    // master of a copy has to set it again.
    card->setChParam(CharacterParameter::create());
    hz::Handle<CharacterUserParameter> copy = card->DCopy();
    EXPECT_FALSE(copy->getIsFavorite());
    EXPECT_EQ(copy->getCreated(), 0);
    EXPECT_EQ(copy->getChLevel(), 12);
    EXPECT_EQ(copy->getChParam(), nullptr);
    EXPECT_EQ(copy->getPartyPositionNo(), -1);
}

TEST_F(AlbumGrowth, RecoveryValueByTypeAndLevel) {
    struct Case {
        int type, level, bonus, value;
    };
    // Above level 1 the values fit bonus + 10 * (type + 1) + level * level / (type + 1) in whole
    // numbers: type 1 at level 5 gives 100 + 20 + 25 / 2 = 132. At level 1 or 0 the bonus stands
    // alone.
    const Case cases[] = {
        {0, 5, 100, 135},
        {1, 5, 100, 132},
        {2, 1, 40, 40},
        {2, 0, 40, 40},
        {-1, 5, 40, 40},  // would divide by zero: the bonus alone
        {3, 99, 0, 40 + 99 * 99 / 4},
    };
    for (const Case& c : cases) {
        hz::Handle<BondAlbum> album = BondAlbum::create();
        album->setAlbumType(c.type);
        album->setBonusValue(c.bonus);
        hz::Handle<UserBondAlbum> owned = UserBondAlbum::create();
        owned->setLevel(c.level);
        EXPECT_EQ(owned->getLevelRevRecoveryValue(album), c.value) << c.type << "/" << c.level;
    }
    hz::Handle<UserBondAlbum> owned = UserBondAlbum::create();
    EXPECT_EQ(owned->getLevel(), 1);
    // 99 is the top level: the step from 98 is taken, the next is refused and changes nothing.
    owned->setLevel(98);
    EXPECT_TRUE(owned->addLevel(1));
    EXPECT_EQ(owned->getLevel(), 99);
    EXPECT_FALSE(owned->addLevel(1));
    EXPECT_EQ(owned->getLevel(), 99);
    EXPECT_EQ(owned->getChangeSilverCoinValue(), 1000);
}

TEST_F(AccountRules, LevelsFromExperience) {
    struct Case {
        int level, step;
    };
    for (Case c : {Case{1, 25}, Case{2, 28}, Case{3, 37}, Case{10, 268}})
        EXPECT_EQ(UserParameter::getUserLevelUpExp(c.level), c.step) << c.level;
    // The total for a level is the sum of the steps below it, so level 3 needs 25 + 28 = 53 and
    // level 1 nothing.
    EXPECT_EQ(UserParameter::getUserLevelUpExpTotal(1), 0);
    EXPECT_EQ(UserParameter::getUserLevelUpExpTotal(3), 53);
    struct Exp {
        int exp, level;
    };
    // Both sides of the thresholds 25 and 53 are tried: 24 is still level 1, 52 still level 2.
    // Negative experience counts as level 1.
    for (Exp e : {Exp{0, 1}, Exp{24, 1}, Exp{25, 2}, Exp{52, 2}, Exp{53, 3}, Exp{-100, 1}})
        EXPECT_EQ(UserParameter::getUserLevelFormExp(e.exp), e.level) << e.exp;
    // The search has to end for the largest experience too, where the total of a further level may
    // no longer fit an int.
    EXPECT_GT(UserParameter::getUserLevelFormExp(INT_MAX), 100);
    EXPECT_EQ(UserParameter::getUserPartyCost(1), 120);
    EXPECT_EQ(UserParameter::getUserPartyCost(2), 123);
}

TEST_F(AccountRules, GoldCoinsAreSpentFreeFirst) {
    struct Case {
        int free, charged, spend;
        bool spent;
        int freeAfter, chargedAfter;
    };
    // Free coins go first and charged ones make up the rest: 10 out of 4 and 20 takes 4 free and 6
    // charged, leaving 14. With 4 and 5 the 10 cannot be met, and neither amount is touched. In
    // the last case the two amounts add up to more than an int holds, so a plain int sum would not
    // do for the check.
    const Case cases[] = {
        {4, 20, 10, true, 0, 14},
        {4, 5, 10, false, 4, 5},
        {4, 5, 0, true, 4, 5},
        {30, 5, 10, true, 20, 5},
        {INT_MAX, INT_MAX, INT_MAX, true, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        hz::Handle<UserParameter> user = UserParameter::create();
        user->setGoldCoin(c.free);
        user->setChargeGoldCoin(c.charged);
        EXPECT_EQ(user->consumerGoldCoin(c.spend), c.spent) << c.free << "/" << c.charged << "/" << c.spend;
        EXPECT_EQ(user->getGoldCoin(), c.freeAfter);
        EXPECT_EQ(user->getChargeGoldCoin(), c.chargedAfter);
    }
}

TEST_F(AccountRules, TicketsFollowTheirStatusBarCopy) {
    hz::Handle<UserParameter> user = UserParameter::create();
    EXPECT_EQ(user->getUserTicket(), 5);
    EXPECT_EQ(user->getTicketRecoveryTime(), user->getTicketTmpRecoveryTime());
    // setUserTicket raises a negative number to 0, while addTicket below takes 2 down to -1; both
    // write the copy as well. The copy does not write back: setting it to 4 further down leaves
    // the count at -1.
    user->setUserTicket(-3);
    EXPECT_EQ(user->getUserTicket(), 0);
    EXPECT_EQ(user->getUserTmpTicket(), 0);
    user->setUserTicket(2);
    user->addTicket(-3);  // no floor
    EXPECT_EQ(user->getUserTicket(), -1);
    EXPECT_EQ(user->getUserTmpTicket(), -1);
    user->setTicketRecoveryTime(1000);
    EXPECT_EQ(user->getTicketTmpRecoveryTime(), 1000);
    user->setUserTmpTicket(4);
    EXPECT_EQ(user->getUserTicket(), -1);
    user->addSilverCoind(INT_MAX);
    user->addSilverCoind(1);  // held at the top of the range, never wrapped
    EXPECT_EQ(user->getSilverCoin(), INT_MAX);
}

TEST_F(AccountRules, SerialTypesPartyAndSearches) {
    hz::Handle<UserParameter> user = UserParameter::create();
    // Type 0 is not recorded, so a search does not find it; type 7 added twice is held twice.
    user->addReceiptSerialType(0);
    EXPECT_FALSE(user->searchReceiptSerialTypes(0));
    EXPECT_TRUE(user->getReceiptSerialTypes().empty());
    user->addReceiptSerialType(7);
    user->addReceiptSerialType(7);
    EXPECT_TRUE(user->searchReceiptSerialTypes(7));
    EXPECT_EQ(user->getReceiptSerialTypes().size(), 2u);

    EXPECT_TRUE(user->getPartyUserCharacters().empty());  // no party
    hz::Handle<UserParty> party = UserParty::create();
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(party->getMember(slot), -1);
    // Slots run from 0 to 5, and -1 marks an empty one. Writing to slot 6 has no effect, and
    // reading slot 6 or -1 gives -1.
    party->setMember(0, 3);
    party->setMember(1, -1);
    party->setMember(2, 7);
    party->setMember(6, 10);
    EXPECT_EQ(party->getMember(6), -1);
    EXPECT_EQ(party->getMember(-1), -1);
    user->setUserParty(party);
    // The cards are added as 7, 3 while the party holds 3, 7, so the check below proves that
    // members come back in slot order, with the empty slot 1 left out. Card ids are ten times the
    // record ids, so a search that mixed the two up would fail.
    for (int id : {7, 3}) {
        hz::Handle<CharacterUserParameter> card = CharacterUserParameter::create();
        card->setUserRecordID(id);
        card->setChID(id * 10);
        user->addUserCharacter(card);
    }
    hz::HandleVector<CharacterUserParameter> members = user->getPartyUserCharacters();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->getUserRecordID(), 3);
    EXPECT_EQ(members[1]->getUserRecordID(), 7);
    EXPECT_EQ(user->searchUserCharacter_chID(70)->getUserRecordID(), 7);
    EXPECT_EQ(user->searchUserCharacterID(5), nullptr);

    EXPECT_EQ(user->getUserLoginCnt(), 0);
    // The result is the highest count, 9, and neither the last one, 4, nor the sum, 16.
    for (int count : {3, 9, 4}) {
        hz::Handle<UserLoginBonusInfo> progress = UserLoginBonusInfo::create();
        progress->setLoginCount(count);
        user->addUserLoginBonusInfo(progress);
    }
    EXPECT_EQ(user->getUserLoginCnt(), 9);
    hz::Handle<UserLoginBonusInfo> progress = user->getUserLoginBonusInfo()[0];
    progress->setRecordID(4);
    progress->setStartDate("2024-01-01 00:00:00");
    progress->setIsLoginBonusAction(true);
    // Clears the progress but keeps the record id, so the record keeps its identity.
    progress->reset();
    EXPECT_EQ(progress->getRecordID(), 4);
    EXPECT_EQ(progress->getLoginCount(), 0);
    EXPECT_EQ(progress->getStartDate(), "");
    EXPECT_FALSE(progress->getIsLoginBonusAction());
}

TEST_F(ProgressRules, TicketCostOfACourse) {
    hz::Handle<StageInfo> course = StageInfo::create();
    course->setNormalConsumeTicket(1);
    course->setSpecialConsumeTicket(3);
    hz::Handle<UserStageInfo> progress = UserStageInfo::create();
    struct Case {
        int rank, tickets;
    };
    // Best rank 1 asks for the special price, 0 and 2 for the normal one. Without a course the
    // cost is 0.
    for (Case c : {Case{0, 1}, Case{1, 3}, Case{2, 1}}) {
        progress->setBestRank(c.rank);
        EXPECT_EQ(progress->getConsumeTicket(course), c.tickets) << c.rank;
    }
    EXPECT_EQ(progress->getConsumeTicket(nullptr), 0);
}

TEST_F(ProgressRules, ReactionsOpenAndSort) {
    hz::Handle<UserReactionInfo> reaction = UserReactionInfo::create();
    EXPECT_FALSE(reaction->getIsOpenLimit());
    EXPECT_TRUE(reaction->getIsNew());
    reaction->open();
    EXPECT_TRUE(reaction->getIsOpenLimit());
    EXPECT_TRUE(reaction->getIsNew());
    reaction->setIsNew(false);
    // Opening a reaction again does not make it new once that mark has been taken off.
    reaction->open();
    EXPECT_FALSE(reaction->getIsNew());

    hz::Handle<UserCCParameter> person = UserCCParameter::create();
    for (int id : {5, 2, 9}) {
        hz::Handle<UserReactionInfo> r = UserReactionInfo::create();
        r->setRecordID(id);
        person->addUserReactionInfo(r);
    }
    // This has to come before the sorted call: getUserReactions(true) sorts the person's own list,
    // so from then on reactions() starts with 2 and the order of adding, 5, 2, 9, is lost.
    EXPECT_EQ(person->getUserReactions(false)[0]->getRecordID(), 5);
    hz::HandleVector<UserReactionInfo> sorted = person->getUserReactions(true);
    EXPECT_EQ(sorted[0]->getRecordID(), 2);
    EXPECT_EQ(sorted[2]->getRecordID(), 9);
    EXPECT_EQ(person->reactions()[0]->getRecordID(), 2);
    EXPECT_EQ(person->searchUserReactionInfo(9)->getRecordID(), 9);
    EXPECT_EQ(person->searchUserReactionInfo(1), nullptr);
}

}  // namespace
}  // namespace data_test
