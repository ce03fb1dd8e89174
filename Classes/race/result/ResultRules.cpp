/*
 * Works out a race's rewards from its ranks and gains: score, silver, experience, cards, and where
 * album icons stand. The functions keep no state between calls, and chance enters only through the
 * draw function the caller passes in.
 */
#include "race/result/ResultRules.h"

#include <algorithm>
#include <cmath>

namespace result_rules {
namespace {

struct RankRow {
    int silver;
    float coinFactor;
    int points;
    float scoreFactor;
};

// A rank outside 1 to 3, zero included, gets the lowest row.
RankRow middleRow(int rank) {
    switch (rank) {
        case 1:
            return {70, 1.3f, 700, 2.0f};
        case 2:
            return {50, 1.2f, 500, 1.5f};
        case 3:
            return {30, 1.1f, 300, 1.3f};
        default:
            return {10, 1.0f, 100, 1.0f};
    }
}

}  // namespace

// Example: first at both ranks, 30 silver coins, no other gains, revision 1. Bonus silver is 70 +
// 100, the coin factor 1.3 * 1.5 = 1.95, so final silver is 200 * 1.95 = 390, worth 19500 points.
// With 700 + 1000 rank points that is 21200, times 2 * 2.5 gives 106000.
Score scoreOf(int middleRank, int finalRank, const STAGE_GAIN_ITEM_STATUS& gains, float scoreRevision) {
    Score s;
    const RankRow middle = middleRow(middleRank);
    s.bonusSilver += middle.silver;
    float coinFactor = middle.coinFactor;
    float scoreFactor = middle.scoreFactor;
    s.middlePoints = middle.points;
    switch (finalRank) {
        case 1:
            s.bonusSilver += 100, coinFactor *= 1.5f, scoreFactor *= 2.5f, s.finalPoints = 1000;
            break;
        case 2:
            s.bonusSilver += 70, coinFactor *= 1.3f, scoreFactor += scoreFactor, s.finalPoints = 700;
            break;
        case 3:
            s.bonusSilver += 50, coinFactor *= 1.1f, scoreFactor *= 1.5f, s.finalPoints = 500;
            break;
        default:
            s.bonusSilver += 10, s.finalPoints = 100;
            break;
    }
    float itemFactor = 1.0f;
    if (gains.goldCoin >= 1) {
        s.bonusSilver += 50 * gains.goldCoin;
        s.coinPoints += 500 * gains.goldCoin;
        // Assigned, not multiplied, so it must come before the two 1.5 steps; three gold coins
        // give 6.
        itemFactor = float(gains.goldCoin + gains.goldCoin);
    }
    if (gains.kiraRinaCd >= 1) {
        s.bonusSilver += 30 * gains.kiraRinaCd;
        s.otherPoints += 300 * gains.kiraRinaCd;
        itemFactor *= 1.5f;
    }
    // A flat bonus: any count from 1 up earns the same.
    if (gains.blackMany >= 1) {
        s.bonusSilver += 30;
        s.otherPoints += 300;
        itemFactor *= 1.5f;
    }
    const int albums = int(gains.bondsAlbumIds.size());
    if (albums >= 1) s.bonusSilver += 10 * albums, s.otherPoints += 100 * albums;
    if (gains.chainCount >= 1) s.bonusSilver += 20 * gains.chainCount, s.otherPoints += 200 * gains.chainCount;
    // Needs the complete bonus silver, and the score below needs its result. Adding 0.5 rounds to
    // the nearest coin.
    s.finalSilver = int(float(gains.silverCoin + s.bonusSilver) * coinFactor + 0.5f);
    s.coinPoints += s.finalSilver * 50;
    s.score = int(float(s.otherPoints + s.middlePoints + s.finalPoints + s.coinPoints) *
                  ((scoreFactor * itemFactor) * scoreRevision));
    return s;
}

// Rounds down twice: length 3700 with factor 0.5 gives 3 + floor(1.5) = 4.
int experienceOf(unsigned roadLength, float factor) {
    const int a = int(roadLength / 1000);
    return int(double(a) + std::floor(double(float(a) * factor)));
}

std::vector<int> drawCards(int owed, const std::vector<std::pair<int, float>>& rivals,
                           const std::function<long()>& draw) {
    std::vector<int> drawn;
    const bool anyDrops = std::any_of(rivals.begin(), rivals.end(), [](const auto& r) { return r.second > 0; });
    // Passes over the rivals repeat until the debt is paid, so a card can come up twice. Without
    // anyDrops, a list with no droppable card would loop forever.
    while (owed > 0 && anyDrops)
        for (const auto& [card, drop] : rivals) {
            // Stops in mid-pass; otherwise later rivals could add cards beyond those owed.
            if (owed == 0) break;
            if (drop <= 0) continue;
            const long n = draw() % 100;
            if (n >= 6 && n <= 11) drawn.push_back(card), --owed;
        }
    return drawn;
}

// Needs 0 <= j < n. With n = 6, j = 5 is second in a row of two: x = 160 - 40 + 85 = 205, y = top
// - 60.
hz::Vec2 albumPlace(int j, int n, float top) {
    constexpr int kRow = 4;
    const int row = j / kRow;
    const int inRow = std::min(kRow, n - row * kRow);
    return {160.0f - 40.0f * float(inRow - 1) + 85.0f * float(j % kRow), top - 60.0f * float(row)};
}

int cardsOwed(int middleRank, int finalRank) { return (finalRank == 1 ? 1 : 0) + (middleRank == 1 ? 1 : 0); }

}  // namespace result_rules
