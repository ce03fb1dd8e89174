// Every piece of the toolkit gallery builds and runs for a while on its own,
// and the pieces have distinct names for playtest to ask by.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scene/Director.h"
#include "support/EngineFixture.h"
#include "ui/ToolkitGallery.h"

namespace {

class GalleryTest : public hz::test::EngineFixture {};

TEST_F(GalleryTest, EveryPieceOpensAndRunsForTwoSeconds) {
    std::set<std::string> names;
    for (const ToolkitGallery::Piece& piece : ToolkitGallery::pieces()) {
        SCOPED_TRACE(piece.name);
        EXPECT_TRUE(names.insert(piece.name).second) << "named twice";
        EXPECT_EQ(ToolkitGallery::find(piece.name), &piece);
        hz::Scene* scene = ToolkitGallery::createScene(piece.name);
        ASSERT_NE(scene, nullptr);
        hz::Director::get().replaceScene(scene);
        stepSeconds(2);
        EXPECT_EQ(hz::Director::get().getRunningScene(), scene);
        tap(160, 284);
        stepFrames(10);
    }
    EXPECT_EQ(ToolkitGallery::createScene("no such piece"), nullptr);
}

}  // namespace
