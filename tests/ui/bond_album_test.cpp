// The bond-album bonus: its counter adds each album's bonus up to 999 with
// digits from the first album on, even for a bonus of 0, and the
// presentation ends after its last album for its owner to remove.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/Sprite.h"
#include "support/EngineFixture.h"
#include "ui/BondAlbumBonus.h"

namespace {

constexpr hz::Rect kAlbum{464, 256, 456, 256};

class BondAlbumTest : public hz::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
    }

    BondAlbumBonus* start(const std::vector<int>& bonuses, bool show = true) {
        BondAlbumBonus* bonus = BondAlbumBonus::create(160, 240, false);
        for (int value : bonuses) bonus->entryBondAlbum("album/album_00_001.png", kAlbum, value);
        bonus->startAnimation(0, show);
        scene->addChild(bonus);
        held = bonus;
        return bonus;
    }

    // The counter's digits, ones first: they stand on their bottom edge.
    static std::vector<hz::Sprite*> digits(BondAlbumBonus& bonus) {
        std::vector<hz::Sprite*> found;
        for (const auto& child : bonus.getChildren())
            if (auto* sprite = dynamic_cast<hz::Sprite*>(child.get()); sprite && sprite->getAnchorPoint().y == 0)
                found.push_back(sprite);
        std::sort(found.begin(), found.end(),
                  [](hz::Sprite* a, hz::Sprite* b) { return a->getPositionX() > b->getPositionX(); });
        return found;
    }
    static int digitOf(hz::Sprite* sprite) { return int(sprite->getTextureRect().origin.x / 80); }

    hz::Scene* scene = nullptr;
    hz::Handle<BondAlbumBonus> held;
};

TEST_F(BondAlbumTest, CounterAddsEachAlbumAsItZoomsInAndStopsAt999) {
    BondAlbumBonus* bonus = start({300, 400, 500});
    // Each album begins 0.4 s (and the frame an action takes to start) after the one before it.
    EXPECT_EQ(bonus->getBonusPoints(), 300);
    stepFrames(24);
    EXPECT_EQ(bonus->getBonusPoints(), 300);
    stepFrames(1);
    EXPECT_EQ(bonus->getBonusPoints(), 700);
    stepFrames(25);
    EXPECT_EQ(bonus->getBonusPoints(), 999);
    std::vector<int> shown;
    for (hz::Sprite* digit : digits(*bonus)) shown.push_back(digitOf(digit));
    EXPECT_EQ(shown, (std::vector<int>{9, 9, 9}));

    // After the last album has stood, the whole fades out and ends; the owner removes it.
    stepFrames(26 + 14);
    EXPECT_FALSE(bonus->getIsExist());
    EXPECT_EQ(bonus->getParent(), scene);
}

TEST_F(BondAlbumTest, DigitsAreSizedAndPlacedByTheirCountFromZeroOn) {
    struct Case {
        std::vector<int> bonuses;
        std::vector<int> digits;  // ones first
        std::vector<float> xs;
        float height;
    };
    // One digit is 48 high; two or three are 43.2 high and 0.7 as wide.
    const std::vector<Case> cases = {
        {{0}, {0}, {281}, 48},
        {{5}, {5}, {281}, 48},
        {{5, 50}, {5, 5}, {281 + 12.096f, 281 - 18.144f}, 43.2f},
        {{-40}, {0}, {281}, 48},
    };
    for (const Case& c : cases) {
        BondAlbumBonus* bonus = start(c.bonuses);
        stepFrames(int(c.bonuses.size() - 1) * 26 + 10);
        std::vector<hz::Sprite*> shown = digits(*bonus);
        ASSERT_EQ(shown.size(), c.digits.size()) << "first bonus " << c.bonuses[0];
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(digitOf(shown[i]), c.digits[i]);
            EXPECT_NEAR(shown[i]->getPositionX(), c.xs[i], 1e-3);
            EXPECT_FLOAT_EQ(shown[i]->getScaleY(), c.height / 112);
            EXPECT_FLOAT_EQ(shown[i]->getScaleX(), 0.7f * c.height / 80);
        }
        bonus->removeFromParent();
    }
}

TEST_F(BondAlbumTest, WithoutShowTheAlbumsStillPassButNoBannerOrCounterAppears) {
    BondAlbumBonus* bonus = start({300, 400}, false);
    auto shownAt = [bonus](int z) {
        int count = 0;
        for (const auto& child : bonus->getChildren()) count += child->getLocalZOrder() == z;
        return count;
    };
    EXPECT_EQ(shownAt(1000001), 1);
    stepFrames(26);
    EXPECT_EQ(shownAt(1000001), 2);
    EXPECT_EQ(shownAt(1000002), 0) << "no caption, plus sign or digit";
    EXPECT_EQ(bonus->getBonusPoints(), 0);
    stepFrames(60);
    EXPECT_FALSE(bonus->getIsExist());
}

TEST_F(BondAlbumTest, WithNoAlbumItHasEndedAtOnce) {
    BondAlbumBonus* bonus = start({});
    EXPECT_FALSE(bonus->getIsExist());
    EXPECT_EQ(bonus->getChildrenCount(), 0u);
}

}  // namespace
