// The item box: five slots a row, at least six rows, counts up to 99, and a
// tapped item named below with only its slot tinted.
#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "data/master/ItemInfo.h"
#include "data/master/JsonParse.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "scenes/rewards/ItemBoxScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"

namespace {

using startup_test::StartupFixture;

class ItemBoxTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        if (IsSkipped()) return;
        installScreenArchives();
        scene = runScene();
    }
    void own(int itemId, int number) {
        RowTable rows = JsonParse::item_jsonParser(
            JsonParse::loadZipJsonFile("json/datas/json_item_datas.json", JsonParse::kMasterArchive));
        UserItem* item = UserItem::create();
        item->setItemID(itemId);
        item->setNumber(number);
        item->setItemInfo(ItemInfo::parseMapData(rows.at(itemId)));
        Global::getInstance()->getUserParam()->addUserItem(item);
    }
    hz::Scene* scene = nullptr;
};

TEST_F(ItemBoxTest, RowsSlotsCountsAndTheTappedItem) {
    EXPECT_EQ(ItemBoxScene::rowCount(0), 6);
    EXPECT_EQ(ItemBoxScene::rowCount(30), 6);
    EXPECT_EQ(ItemBoxScene::rowCount(31), 7);

    Global::getInstance()->getUserParam()->getUserItems().clear();
    own(1, 150);
    own(2, 3);
    ItemBoxScene* box = ItemBoxScene::create(nullptr);
    scene->addChild(box);
    stepFrames(30);
    bool capped = false;
    box->walkInDrawingOrder([&](hz::Node& node, int) {
        if (auto* label = dynamic_cast<hz::Label*>(&node)) capped |= label->getString() == "99個";
    });
    EXPECT_TRUE(capped);
    // The first row's slots stand at x 38 and 99, 28 above the row's foot;
    // the list's top row ends at the top of its view.
    const float rowY = 284 - 180 + 336 - 28;
    tap(38, rowY);
    EXPECT_EQ(box->getNameLabel()->getString(), "あかりの練習ノート");
    hz::Sprite* first = box->getTintedSlot();
    ASSERT_NE(first, nullptr);
    tap(99, rowY);
    ASSERT_NE(box->getTintedSlot(), first);
    EXPECT_EQ(first->getColor(), hz::Color3B::kWhite) << "only the last one tapped stays tinted";
    tap(160, rowY);  // an empty slot
    EXPECT_NE(box->getNameLabel()->getString(), "");
}

}  // namespace
