// The splash: plain white while the drawing is built on the view's warm-up
// thread, then the logo fades in and out, and the title follows.
#include "StartupFixture.h"
#include "graphics/Sprite.h"
#include "scenes/startup/IPLScene.h"
#include "scenes/startup/TitleScene.h"

namespace startup_test {
namespace {

class SplashTest : public StartupFixture {
protected:
    // The splash's sprite with a picture, if any.
    hz::Sprite* logo() {
        hz::Sprite* found = nullptr;
        hz::Director::get().getRunningScene()->walkInDrawingOrder([&](hz::Node& node, int) {
            hz::Node::Description d;
            node.describe(d);
            if (!found && d.image == "ipl.png") found = dynamic_cast<hz::Sprite*>(&node);
        });
        return found;
    }
};

TEST_F(SplashTest, ShowsTheLogoOnlyOnceTheDrawingIsBuiltThenGivesWayToTheTitle) {
    hz::Director& director = hz::Director::get();
    runScene(IPLScene::createScene());  // the first frame, plain white
    stepFrames(1);
    ASSERT_TRUE(director.isWarmingUpInBackground()) << "the second step starts the warm-up";
    EXPECT_EQ(logo(), nullptr);
    ASSERT_TRUE(hz::BackgroundWork::waitIdle(60));
    EXPECT_FALSE(director.isWarmingUpInBackground());
    stepFrames(1);
    EXPECT_EQ(logo(), nullptr) << "the frame between closes the warm-up's context";
    stepFrames(1);
    ASSERT_NE(logo(), nullptr);
    EXPECT_LT(logo()->getOpacity(), 10) << "the logo fades in from nothing";
    EXPECT_EQ(director.warmUpsLeft(), 0u);
    stepFrames(1);
    EXPECT_EQ(director.warmUpsLeft(), 10u) << "the view's own warm-up follows, a kind a frame as it draws";
    // Two seconds in, one out, then the fade to the title.
    stepSeconds(3);
    EXPECT_EQ(hz::test::shown<TitleScene>(), nullptr);
    EXPECT_TRUE(pumpUntil([] { return hz::test::shown<TitleScene>() != nullptr; }, 90));
}

}  // namespace
}  // namespace startup_test
