// The black-many presentation ends once its groups of three have flown by,
// and at once when it was given nothing to show.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "ui/BlackMany.h"

namespace {

class BlackManyTest : public hz::test::EngineFixture {};

TEST_F(BlackManyTest, EndsAtOnceWithoutPicturesAndAfterEveryGroupWithThem) {
    hz::Scene* scene = runScene();

    hz::Handle<BlackMany> empty = BlackMany::create({160, 284}, false);
    scene->addChild(empty);
    empty->startAnimation();
    EXPECT_FALSE(empty->getIsExist());

    hz::Handle<BlackMany> four = BlackMany::create({160, 284}, true);
    for (int i = 0; i < 4; ++i) four->entrySprite("system/obj_race_02.png", {0, 0, 64, 64});
    ASSERT_EQ(four->getPictureCount(), 4u);
    scene->addChild(four);
    four->startAnimation();
    stepSeconds(1);
    EXPECT_TRUE(four->getIsExist());  // the second group is still on its way
    stepSeconds(2);
    EXPECT_FALSE(four->getIsExist());
    EXPECT_EQ(four->getParent(), nullptr);  // and it took itself away
}

}  // namespace
