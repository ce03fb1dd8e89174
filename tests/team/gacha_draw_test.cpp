// The gacha drawn on the device: a model of the roll and the draw, written
// here from the rules and fed the same random numbers, agrees with the
// game's draw; the rates are those of the master tables; and a play gives
// and takes everything or nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <map>

#include "TeamFixture.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/save/SaveFiles.h"
#include "team/TeamParts.h"
#include "team/gacha/GatshaDraw.h"

#include <filesystem>

namespace {

using team_test::TeamFixture;
using Button = GatshaInfo::GatshaBtnInfo;

// The model: a roll is (r mod 1000) times the multiplier as a float,
// truncated, mod 100; a tier's or prize's range holds the roll at both ends.
struct Model {
    std::vector<long> tape;
    std::size_t next = 0;
    int roll(float multiplier) {
        const long r = tape.at(next++) % 1000;
        const float product = static_cast<float>(r) * multiplier;
        return static_cast<int>(std::trunc(product)) % 100;
    }
    int pick(const hz::HandleVector<GatshaItemInfo>& items) {
        const int value = roll(15.5f);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items.at(i)->getRangeMin() <= value && value <= items.at(i)->getRangeMax()) return int(i);
        return -1;
    }
    // (tier, prize) per result.
    std::vector<std::pair<int, int>> draw(const std::vector<gacha::Tier>& tiers, const Button& button) {
        std::vector<std::pair<int, int>> results;
        int count = 0;
        if (button.decision_rare > 0) {
            int tier = -1;
            for (std::size_t t = 0; t < tiers.size() && tier < 0; ++t)
                if (tiers[t].info->getRare() == button.decision_rare) tier = int(t);
            if (tier < 0) return results;
            if (int prize = pick(tiers[std::size_t(tier)].items); prize >= 0) results.emplace_back(tier, prize);
            count = 1;
        }
        while (count++ < button.drop_cnt) {
            const int value = roll(15.3f);
            for (std::size_t t = 0; t < tiers.size(); ++t) {
                if (value < tiers[t].info->getRangeMin() || value > tiers[t].info->getRangeMax()) continue;
                if (int prize = pick(tiers[t].items); prize >= 0) results.emplace_back(int(t), prize);
                break;
            }
        }
        return results;
    }
};

class GachaDrawTest : public TeamFixture {
protected:
    hz::HandleVector<GatshaInfo> banners() {
        return team::masterList<GatshaInfo>(
            JsonParse::gatsha_jsonParser(team::readMaster("json/datas/json_gatsha_datas.json")));
    }
    void grantable() {
        cards = team::masterList<CharacterParameter>(
            JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
        items =
            team::masterList<ItemInfo>(JsonParse::item_jsonParser(team::readMaster("json/datas/json_item_datas.json")));
    }
    hz::HandleVector<CharacterParameter> cards;
    hz::HandleVector<ItemInfo> items;
};

TEST_F(GachaDrawTest, EveryRollValueComesFromTenRemainders) {
    for (float multiplier : {gacha::kTierMultiplier, gacha::kItemMultiplier}) {
        std::map<int, int> counts;
        for (long r = 0; r < 1000; ++r) ++counts[gacha::roll(r + 1000 * 7, multiplier)];
        ASSERT_EQ(counts.size(), 100u) << multiplier;
        for (const auto& [value, count] : counts) EXPECT_EQ(count, 10) << multiplier << " " << value;
    }
}

TEST_F(GachaDrawTest, TheModelAgreesOverTenThousandDrawsAndTheRatesAreTheTables) {
    const hz::HandleVector<GatshaInfo> offered = banners();
    ASSERT_FALSE(offered.empty());
    srand48(20261229);
    int draws = 0;
    for (GatshaInfo* banner : offered) {
        const std::vector<gacha::Tier> tiers = gacha::readTiers(banner->getGatshaProbabilityJson());
        ASSERT_FALSE(tiers.empty()) << banner->getGatshaName();
        // Tier ranges and prize ranges cover 0 to 99 exactly once.
        std::vector<int> covered(100, 0);
        for (const gacha::Tier& tier : tiers) {
            for (int v = tier.info->getRangeMin(); v <= tier.info->getRangeMax(); ++v) ++covered.at(std::size_t(v));
            std::vector<int> prizes(100, 0);
            for (GatshaItemInfo* item : tier.items)
                for (int v = item->getRangeMin(); v <= item->getRangeMax(); ++v) ++prizes.at(std::size_t(v));
            EXPECT_EQ(prizes, std::vector<int>(100, 1)) << tier.info->getListDataJson();
        }
        EXPECT_EQ(covered, std::vector<int>(100, 1)) << banner->getGatshaProbabilityJson();

        std::map<int, int> tierCounts;
        int unguaranteed = 0;
        const Button button = banner->getBtn2Info().coin_type ? banner->getBtn2Info() : banner->getBtn1Info();
        for (int play = 0; play < 400; ++play) {
            Model model;
            const hz::HandleVector<GatshaItemInfo> results = gacha::draw(tiers, button, [&] {
                model.tape.push_back(lrand48());
                return model.tape.back();
            });
            const auto expected = model.draw(tiers, button);
            EXPECT_EQ(model.next, model.tape.size()) << "the model reads every random number drawn";
            ASSERT_EQ(results.size(), expected.size());
            for (std::size_t i = 0; i < results.size(); ++i) {
                const auto [tier, prize] = expected[i];
                EXPECT_EQ(results.at(i), tiers[std::size_t(tier)].items.at(std::size_t(prize)));
                if (i > 0 || button.decision_rare <= 0) {
                    ++tierCounts[tier];
                    ++unguaranteed;
                }
            }
            draws += int(results.size());
        }
        // Each tier's share of the random draws is its range: within five
        // standard deviations of a binomial count.
        for (std::size_t t = 0; t < tiers.size(); ++t) {
            const double p = (tiers[t].info->getRangeMax() - tiers[t].info->getRangeMin() + 1) / 100.0;
            const double mean = p * unguaranteed, spread = std::sqrt(unguaranteed * p * (1 - p));
            EXPECT_NEAR(tierCounts[int(t)], mean, 5 * spread + 1) << banner->getGatshaName() << " tier " << t;
        }
    }
    EXPECT_GE(draws, 10000);
}

TEST_F(GachaDrawTest, AShortDrawOrTooFewCoinsGiveAndTakeNothing) {
    grantable();
    const hz::HandleVector<GatshaInfo> offered = banners();
    const std::vector<gacha::Tier> tiers = gacha::readTiers(offered.at(0)->getGatshaProbabilityJson());
    const std::size_t ownedCards = user().getUserCharacters().size();
    user().setSilverCoin(1000);
    gacha::Granted granted;
    for (int drops : {0, 3}) {
        const Button button{1, drops, 100, 0};
        // A draw of three that yields two (a roll no tier holds) is short.
        hz::HandleVector<GatshaItemInfo> results = gacha::draw(tiers, button, lrand48);
        if (drops == 3) results.erase(2);
        EXPECT_EQ(gacha::grant(user(), results, button, cards, items, granted), gacha::Outcome::ShortDraw) << drops;
    }
    const Button costly{1, 1, 1001, 0};
    EXPECT_EQ(gacha::grant(user(), gacha::draw(tiers, costly, lrand48), costly, cards, items, granted),
              gacha::Outcome::TooFewCoins);
    EXPECT_EQ(
        gacha::grant(user(), gacha::draw(tiers, Button{1, 1, 10, 0}, lrand48), Button{1, 1, 10, 0}, cards, {}, granted),
        gacha::Outcome::NoMasters);
    EXPECT_EQ(user().getSilverCoin(), 1000);
    EXPECT_EQ(user().getUserCharacters().size(), ownedCards);
}

TEST_F(GachaDrawTest, ADuplicateBreaksTheLimitThenTurnsIntoSilverAndAllIsSaved) {
    grantable();
    // A card the starter player lacks, drawn until its limit is full and once more.
    int id = 0;
    for (CharacterParameter* card : cards)
        if (!user().searchUserCharacter_chID(int(card->getCh_ID()))) {
            id = int(card->getCh_ID());
            break;
        }
    ASSERT_GT(id, 0);
    CharacterParameter* master = team::atPosition(cards, id);
    const int rarity = master->getRare();
    const int cap = (99 - 10 * rarity + 4) / 5;
    hz::HandleVector<GatshaItemInfo> results;
    for (int i = 0; i < cap + 2; ++i) {
        GatshaItemInfo* result = GatshaItemInfo::create();
        result->setItemId(id);
        result->setRare(rarity);
        result->setValue(1);
        results.pushBack(result);
    }
    const Button button{2, int(results.size()), 50, 0};
    user().setGoldCoin(20);
    user().setChargeGoldCoin(40);
    const int silver = user().getSilverCoin();
    const int goldUsed = user().getMissionManager()->getGoldCoinUseTotal();
    gacha::Granted granted;
    ASSERT_EQ(gacha::grant(user(), results, button, cards, items, granted), gacha::Outcome::Granted);
    EXPECT_EQ(granted.newCharacterIds, std::vector<int>{id});
    EXPECT_EQ(int(granted.limitBroken.size()), cap);
    EXPECT_EQ(granted.converted.size(), 1u);

    reloadFromFiles();
    CharacterUserParameter* card = user().searchUserCharacter_chID(id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getChLevelLimit(), cap);
    EXPECT_EQ(user().getSilverCoin(), silver + CharacterUserParameter::getChangeSilverCoinValue(master));
    EXPECT_EQ(user().getGoldCoin(), 0) << "free gold coins are spent first";
    EXPECT_EQ(user().getChargeGoldCoin(), 10);
    EXPECT_EQ(user().getMissionManager()->getGoldCoinUseTotal(), goldUsed + 50);
}

TEST_F(GachaDrawTest, ADrawLandsWholeOrNotAtAllWhateverStopsItsWrites) {
    namespace fs = std::filesystem;
    grantable();
    const std::vector<gacha::Tier> tiers = gacha::readTiers(banners().at(0)->getGatshaProbabilityJson());
    const Button button{1, 10, 100, 0};
    struct Case {
        const char* blocked;
        bool stands;
    } cases[] = {{"uc", true}, {"ud", true}, {SaveFiles::kJournalName, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        reloadFromFiles();
        user().setSilverCoin(100);
        ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
        const std::size_t owned = user().getUserCharacters().size();
        const fs::path blocked = writable / c.blocked;
        fs::remove(blocked);
        fs::create_directories(blocked);
        gacha::Granted granted;
        const gacha::Outcome outcome =
            gacha::grant(user(), gacha::draw(tiers, button, lrand48), button, cards, items, granted);
        EXPECT_EQ(outcome == gacha::Outcome::Granted, c.stands);
        fs::remove_all(blocked);
        reloadFromFiles();
        // Every draw of the starter player is a new card or more of one owned:
        // with the price paid, the cards are there; without it, none is.
        EXPECT_EQ(user().getSilverCoin() < 100, c.stands);
        EXPECT_EQ(user().getUserCharacters().size() > owned, c.stands && !granted.newCharacterIds.empty());
    }
}

}  // namespace
