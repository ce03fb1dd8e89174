/*
 * Loads, copies and saves an owned card, and computes what its level, skill level and limit breaks
 * are worth. A saved row passes through parseMapData and createMap, which use the same seven keys.
 * The growth functions take a master or skill, leave it unchanged and return a grown copy, so each
 * call starts again from the base values. Rarity and terrain reach the tables through clamping
 * helpers, which keep the indexes in range for odd master data.
 */
#include "data/player/CharacterUserParameter.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by rarity 1 to 5.
constexpr int kLevelUpPriceFactor[5] = {2, 4, 8, 14, 22};
constexpr int kDuplicateSilverCoins[5] = {300, 1500, 5000, 10000, 25000};

// Statistics gained from level 1 to 99, by terrain and rarity:
// stamina, sprint, climber, spirit.
constexpr int kLevelGrowth[3][5][4] = {
    {{250, 250, 200, 250}, {275, 275, 220, 275}, {300, 300, 240, 300}, {325, 325, 260, 325}, {350, 350, 280, 350}},
    {{250, 200, 250, 250}, {275, 220, 275, 275}, {300, 240, 300, 300}, {325, 260, 325, 325}, {350, 280, 350, 350}},
    {{250, 230, 230, 250}, {300, 250, 250, 275}, {350, 270, 270, 300}, {400, 290, 290, 325}, {450, 310, 310, 350}},
};

// Rarity 3 gives row 2, while 0 gives row 0 and 9 gives row 4.
std::size_t rarityRow(int rare) { return static_cast<std::size_t>(std::clamp(rare, 1, 5) - 1); }
std::size_t terrainRow(int suitable) { return static_cast<std::size_t>(std::clamp(suitable, 0, 2)); }

// Truncated toward zero into an unsigned statistic; negative gives 0.
unsigned toStatistic(float value) {
    // Written as a negated comparison so that NaN, which compares false, also gives 0.
    if (!(value > 0.0f)) return 0;
    // The bound is 2 to the 32nd; converting a float that large to a 32-bit unsigned is undefined,
    // so it saturates first.
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<unsigned>(value);
}

}  // namespace

CharacterUserParameter* CharacterUserParameter::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    CharacterUserParameter* card = create();
    card->setUserRecordID(in.integer("id"));
    card->setChID(in.integer("ch_id"));
    card->setChLevel(in.integer("ch_level"));
    card->setSkilLevel(in.integer("skil_level"));
    card->setCreated(in.integer("created"));
    card->setIsFavorite(in.flag("favorite"));
    card->setChLevelLimit(in.integer("ch_level_limit"));
    return in.complete() ? card : nullptr;
}

// Rarity 3 with 4 limit breaks gives 30 + 20 = 50; rarity 5 with 10 gives 100, cut to 99. The sum
// is widened so that large inputs cannot overflow before the cut.
int CharacterUserParameter::getCharacterLevelLimit(int rare) const {
    long long cap = static_cast<long long>(rare) * 10 + static_cast<long long>(getChLevelLimit()) * 5;
    return clampToInt(std::min(cap, 99LL));
}

// For rarity 5 the bound is ceil(49 / 5) = 10, the first count at which getCharacterLevelLimit
// reaches 99; a further break would raise nothing.
bool CharacterUserParameter::addChLevelLimit(int n, int rare) {
    float most = std::ceil((99.0f - 10.0f * static_cast<float>(rare)) / 5.0f);
    if (!(static_cast<float>(getChLevelLimit()) < most)) return false;
    setChLevelLimit(addWithin(getChLevelLimit(), n));
    return true;
}

CharacterUserParameter* CharacterUserParameter::DCopy() const {
    CharacterUserParameter* copy = create();
    copy->setDrawStamina(getDrawStamina());
    copy->setDrawStaminaMax(getDrawStaminaMax());
    copy->setPartyPositionNo(getPartyPositionNo());
    copy->setChLevel(getChLevel());
    copy->setSkilLevel(getSkilLevel());
    copy->setChID(getChID());
    copy->setUserRecordID(getUserRecordID());
    copy->setChLevelLimit(getChLevelLimit());
    return copy;
}

// These keys must match the ones parseMapData requires, or a saved card would load as null.
JsonRow CharacterUserParameter::createMap() const {
    return {{"id", std::to_string(getUserRecordID())},
            {"ch_id", std::to_string(getChID())},
            {"skil_level", std::to_string(getSkilLevel())},
            {"ch_level", std::to_string(getChLevel())},
            {"created", std::to_string(getCreated())},
            {"favorite", getIsFavorite() ? "true" : "false"},
            {"ch_level_limit", std::to_string(getChLevelLimit())}};
}

// Level 10 at rarity 3 costs 10 * 100 * 8 = 8000.
int CharacterUserParameter::getCharacterLevelUpSilverCoin(int level, int rare) {
    return clampToInt(static_cast<long long>(level) * 100 * kLevelUpPriceFactor[rarityRow(rare)]);
}

int CharacterUserParameter::getSkilLevelUpItemValue(int skilLevel, int /*rare*/) { return skilLevel; }

int CharacterUserParameter::getChangeSilverCoinValue(const CharacterParameter* master) {
    return master ? kDuplicateSilverCoins[rarityRow(master->getRare())] : 0;
}

// Each statistic gains its table value in 98 equal steps. With a table gain of 250 and a base of
// 400, level 11 adds 250 / 98 * 10 = 25.5, and truncation gives 425.
CharacterParameter* CharacterUserParameter::getLevelRevChParam(int level, const CharacterParameter* master) {
    if (!master) return nullptr;
    CharacterParameter* copy = master->DCopy();
    const int* gain = kLevelGrowth[terrainRow(master->getSuitableNo())][rarityRow(master->getRare())];
    // Widened before subtracting, so the lowest int cannot overflow.
    const float steps = static_cast<float>(static_cast<long long>(level) - 1);
    auto grown = [&](unsigned stat, int i) {
        float increase = (static_cast<float>(gain[i]) / 98.0f) * steps;
        return toStatistic(static_cast<float>(stat) + increase);
    };
    unsigned stamina = grown(master->getStaminaMax(), 0);
    copy->setStaminaMax(stamina);
    copy->setStamina(stamina);
    copy->setSprint(grown(master->getSprint(), 1));
    copy->setClimber(grown(master->getClimber(), 2));
    copy->setSpirit(grown(master->getSpirit(), 3));
    return copy;
}

SkilParameter* CharacterUserParameter::getLevelRevSkilParam(int skilLevel, const SkilParameter* skill) {
    if (!skill) return nullptr;
    SkilParameter* copy = skill->DCopy();
    float distance = copy->getNecessaryDistance();
    // The clamp keeps the distance within int range and trunc drops its fraction, so the reduction
    // works on a whole base.
    float base = std::trunc(std::clamp(distance, -2147483520.0f, 2147483520.0f));
    // A base of 100 at skill level 3 gives 100 - 6.25 * 2 = 87.5, stored as 87; at level 17 it
    // reaches 0 and is stored as 1.
    float rest = base - (base * 0.0625f) * static_cast<float>(static_cast<long long>(skilLevel) - 1);
    float whole = std::trunc(rest);
    copy->setNecessaryDistance(whole <= 0.0f || std::isnan(whole) ? 1.0f : whole);
    return copy;
}
