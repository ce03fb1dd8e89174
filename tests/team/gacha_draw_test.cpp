// The gacha drawn on the device: a model of the roll and the draw, written
// here from the rules and fed the same random numbers, agrees with the
// game's draw; the rates are those of the master tables; and a play gives
// and takes everything or nothing.
#include <gtest/gtest.h>
#include <picojson.h>
#include <stdlib.h>

#include <cmath>
#include <map>

#include "TeamFixture.h"
#include "data/master/JsonParse.h"
#include "data/player/CharacterUserParameter.h"
#include "data/player/MissionManager.h"
#include "data/player/UserItem.h"
#include "data/save/SaveFiles.h"
#include "team/TeamParts.h"
#include "team/gacha/GatshaActionManager.h"
#include "team/gacha/GatshaDraw.h"

#include <filesystem>

namespace {

using team_test::TeamFixture;
using Button = GatshaInfo::GatshaBtnInfo;

// The model, written from the rules: the files are arrays of rows taken in
// ascending "id" (the first of two rows with one id counts); a roll is
// (r mod 1000) times the multiplier as a float, truncated, mod 100; a tier's
// or prize's range holds the roll at both ends; a guaranteed rarity takes the
// first tier of that rarity for the first draw.
struct Model {
    struct Prize {
        int id, itemId, rare, min, max;
    };
    struct Tier {
        int rare, min, max;
        std::vector<Prize> prizes;
    };
    std::vector<Tier> tiers;

    static int number(const picojson::object& row, const char* key) {
        const picojson::value& v = row.at(key);
        return v.is<double>() ? int(v.get<double>()) : std::stoi(v.get<std::string>());
    }
    static std::map<int, picojson::object> rows(const std::string& file) {
        picojson::value json;
        picojson::parse(json, team::readMaster(("json/datas/" + file).c_str()));
        std::map<int, picojson::object> byId;
        if (json.is<picojson::array>())
            for (const picojson::value& row : json.get<picojson::array>())
                byId.emplace(number(row.get<picojson::object>(), "id"), row.get<picojson::object>());
        return byId;
    }
    explicit Model(const std::string& probabilityFile) {
        for (const auto& [id, row] : rows(probabilityFile)) {
            Tier tier{number(row, "rare"), number(row, "range_min"), number(row, "range_max"), {}};
            for (const auto& [prizeId, prize] : rows(row.at("list_datas_json").get<std::string>()))
                tier.prizes.push_back({prizeId, number(prize, "item_id"), number(prize, "rare"),
                                       number(prize, "range_min"), number(prize, "range_max")});
            tiers.push_back(tier);
        }
    }
    static int roll(float multiplier) {
        const long r = lrand48() % 1000;
        const float product = static_cast<float>(r) * multiplier;
        return static_cast<int>(std::trunc(product)) % 100;
    }
    // The prize of one item draw from `tier`, or -1.
    int pick(const Tier& tier) const {
        const int value = roll(15.5f);
        for (std::size_t i = 0; i < tier.prizes.size(); ++i)
            if (tier.prizes[i].min <= value && value <= tier.prizes[i].max) return int(i);
        return -1;
    }
    // (tier, prize) per result, from the process's random numbers.
    std::vector<std::pair<int, int>> draw(const Button& button) const {
        std::vector<std::pair<int, int>> results;
        int count = 0;
        if (button.decision_rare > 0) {
            int tier = -1;
            for (std::size_t t = 0; t < tiers.size() && tier < 0; ++t)
                if (tiers[t].rare == button.decision_rare) tier = int(t);
            if (tier < 0) return results;
            if (int prize = pick(tiers[std::size_t(tier)]); prize >= 0) results.emplace_back(tier, prize);
            count = 1;
        }
        while (count++ < button.drop_cnt) {
            const int value = roll(15.3f);
            for (std::size_t t = 0; t < tiers.size(); ++t) {
                if (value < tiers[t].min || value > tiers[t].max) continue;
                if (int prize = pick(tiers[t]); prize >= 0) results.emplace_back(int(t), prize);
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

// The game draws with the process's lrand48; the model, started from the
// same seed, draws the same results, over more than 10,000 draws of every
// button on offer. The share of each tier among the random draws, and of each
// prize within its tier, is its range in the master tables.
TEST_F(GachaDrawTest, TheModelAgreesOverTenThousandDrawsAndTheRatesAreTheTables) {
    const hz::HandleVector<GatshaInfo> offered = banners();
    ASSERT_FALSE(offered.empty());
    int draws = 0;
    long seed = 20261229;
    for (GatshaInfo* banner : offered) {
        const Model model(banner->getGatshaProbabilityJson());
        ASSERT_FALSE(model.tiers.empty()) << banner->getGatshaName();
        // Tier ranges, and each tier's prize ranges, cover 0 to 99 exactly once.
        std::vector<int> covered(100, 0);
        for (const Model::Tier& tier : model.tiers) {
            for (int v = tier.min; v <= tier.max; ++v) ++covered.at(std::size_t(v));
            std::vector<int> prizes(100, 0);
            for (const Model::Prize& prize : tier.prizes)
                for (int v = prize.min; v <= prize.max; ++v) ++prizes.at(std::size_t(v));
            EXPECT_EQ(prizes, std::vector<int>(100, 1)) << banner->getGatshaName();
        }
        EXPECT_EQ(covered, std::vector<int>(100, 1)) << banner->getGatshaProbabilityJson();
        std::map<std::pair<int, int>, int> counts;  // random draws by (tier, prize)
        int random = 0;
        const std::vector<gacha::Tier> tiers = gacha::readTiers(banner->getGatshaProbabilityJson());
        for (const Button& button : {banner->getBtn1Info(), banner->getBtn2Info()}) {
            if (button.coin_type == 0) continue;
            hz::Handle<GatshaActionManager> play = GatshaActionManager::create(banner, button, nullptr);
            // A few whole plays, each reading the banner's files, and many
            // draws over the tiers read once, as a play draws them.
            const int plays = button.drop_cnt > 1 ? 300 : 500, wholePlays = 10;
            for (int made = 0; made < plays; ++made, ++seed) {
                srand48(seed);
                if (made < wholePlays) play->getGatshaResult();
                const hz::HandleVector<GatshaItemInfo> drawn =
                    made < wholePlays ? play->getResults() : gacha::draw(tiers, button, lrand48);
                srand48(seed);
                const auto expected = model.draw(button);
                ASSERT_EQ(drawn.size(), expected.size()) << "seed " << seed;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    const auto [tier, prize] = expected[i];
                    const Model::Prize& want = model.tiers[std::size_t(tier)].prizes[std::size_t(prize)];
                    EXPECT_EQ(drawn.at(i)->getRecordID(), want.id);
                    EXPECT_EQ(drawn.at(i)->getItemId(), want.itemId);
                    EXPECT_EQ(drawn.at(i)->getRare(), want.rare);
                    if (i == 0 && button.decision_rare > 0) {
                        EXPECT_EQ(model.tiers[std::size_t(tier)].rare, button.decision_rare) << "guaranteed";
                        continue;
                    }
                    ++counts[{tier, prize}];
                    ++random;
                }
                draws += int(drawn.size());
            }
        }
        // Within five standard deviations of a binomial count.
        auto near = [&](int count, double p, const std::string& what) {
            const double mean = p * random, spread = std::sqrt(random * p * (1 - p));
            EXPECT_NEAR(count, mean, 5 * spread + 1) << banner->getGatshaName() << " " << what;
        };
        for (std::size_t t = 0; t < model.tiers.size(); ++t) {
            const Model::Tier& tier = model.tiers[t];
            const double share = (tier.max - tier.min + 1) / 100.0;
            int inTier = 0;
            for (std::size_t k = 0; k < tier.prizes.size(); ++k) {
                const int count = counts[{int(t), int(k)}];
                inTier += count;
                near(count, share * (tier.prizes[k].max - tier.prizes[k].min + 1) / 100.0,
                     "tier " + std::to_string(t) + " prize " + std::to_string(k));
            }
            near(inTier, share, "tier " + std::to_string(t));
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

// A kill inside the draw's set of saves, before its journal landed or after
// it with any one file of the set not yet replaced: after the next start the
// price is paid exactly when the cards, limit breaks and items are there.
TEST_F(GachaDrawTest, ADrawLandsWholeOrNotAtAllWhereverAKillStopsItsWrites) {
    namespace fs = std::filesystem;
    grantable();
    const std::vector<gacha::Tier> tiers = gacha::readTiers(banners().at(0)->getGatshaProbabilityJson());
    const Button button{1, 10, 100, 0};
    // What a draw changes, as the files hold it after a start.
    auto records = [&] {
        int limits = 0, pieces = 0;
        for (CharacterUserParameter* card : user().getUserCharacters()) limits += card->getChLevelLimit();
        for (UserItem* item : user().getUserItems()) pieces += item->getNumber();
        return std::vector<int>{user().getSilverCoin(),
                                int(user().getUserCharacters().size()),
                                limits,
                                int(user().getUserItems().size()),
                                pieces,
                                user().getMissionManager()->getSilverCoinUseTotal()};
    };
    for (const char* blocked : {"ud", "uc", "ui", "umm", SaveFiles::kJournalName}) {
        SCOPED_TRACE(blocked);
        reloadFromFiles();
        user().setSilverCoin(100);
        ASSERT_TRUE(Global::getInstance()->localSave_user_datas());
        const std::vector<int> before = records();
        const fs::path path = writable / blocked;
        fs::remove(path);
        fs::create_directories(path);  // a folder where the file goes: its write fails
        gacha::Granted granted;
        const gacha::Outcome outcome =
            gacha::grant(user(), gacha::draw(tiers, button, lrand48), button, cards, items, granted);
        const bool stands = outcome == gacha::Outcome::Granted;
        EXPECT_EQ(stands, std::string(blocked) != SaveFiles::kJournalName);
        const std::vector<int> after = records();
        EXPECT_EQ(after == before, !stands) << "memory agrees with what stands";
        fs::remove_all(path);
        reloadFromFiles();  // the next start
        EXPECT_EQ(records(), stands ? after : before);
    }
}

}  // namespace
