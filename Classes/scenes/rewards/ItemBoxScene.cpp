/*
 * Takes the player's items when it opens and lays them out in rows of five. The table asks
 * rowCount() for the number of rows and fillRow() for their contents; each slot sprite carries its
 * item, or null, as its user object, so rowTapped() gets from the tapped point to the item without
 * the row number. The strip at the bottom and the tint change only on a tap that hits an item.
 */
#include "scenes/rewards/ItemBoxScene.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/master/ItemInfo.h"
#include "data/player/UserItem.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kCaption{688, 56, 264, 48};  // "アイテムボックス" (hz_sys_04.png)
constexpr hz::Rect kFullSlot{256, 264, 104, 104}, kEmptySlot{368, 264, 104, 104};  // hz_sys_07.png
constexpr hz::Size kSlotSize{56, 56};
constexpr hz::Size kDetailIconSize{50, 50};
constexpr hz::Size kRowSize{320, 56};
constexpr float kSlotX = 38, kSlotStep = 61;
constexpr int kMostShownCount = 99;
constexpr hz::Color3B kTint{128, 128, 128};
}  // namespace

ItemBoxScene* ItemBoxScene::create(Callback onClose) { return hz::create<ItemBoxScene>(std::move(onClose)); }

int ItemBoxScene::rowCount(int items) {
    // Rounds up by adding 4 before dividing by 5: 31 items give 35 / 5 = 7 rows, while 0 items
    // give 0 and are raised to six. A negative count is taken as 0.
    return std::max(kShownRows, (std::max(items, 0) + kSlotsPerRow - 1) / kSlotsPerRow);
}

bool ItemBoxScene::init(Callback onClose) {
    if (!Layer::init()) return false;
    _onClose = std::move(onClose);
    _content = addSlideInContent(*this, kSubScreenOrder);
    const hz::Vec2 centre = screenCentre();
    const float bottom = visibleOrigin().y;
    addPanel(*_content, {320, 408});
    addTitle(*_content, kCaption);
    addPicture(*_content, skin::kSkin1, skin::kBottomPlate, hz::Vec2(160, bottom + 28), 0.5f, 1);
    _icon = hz::Sprite::create();
    _icon->setPosition(33, bottom + 28);
    _content->addChild(_icon, 2);
    TextStyle left;
    left.alignment = hz::TextHAlignment::Left;
    _nameLabel = addLabel(*_content, "", 28, hz::Vec2(71, bottom + 39), left, hz::Vec2(0, 0.5f), 2);
    _explanationLabel = addLabel(*_content, "", 28, hz::Vec2(71, bottom + 17), left, hz::Vec2(0, 0.5f), 2);
    addCloseButton(*_content, [this] {
        if (Callback close = _onClose) close();
    });

    for (UserItem* item : Global::getInstance()->getUserParam()->getUserItems()) _items.pushBack(item);
    _list = InfoTable::createWithSize(hz::Vec2(1, centre.y - 180), {320, 336}, kRowSize, InfoTable::kVertical, false,
                                      false);
    // Six rows of 56 fill the 336 points of the list, so it bounces only from the 31st item on.
    _list->setBounceable(int(_items.size()) > kShownRows * kSlotsPerRow);
    _list->setCallback_cellMax([this] { return rowCount(int(_items.size())); });
    _list->setCallback_cellData([this](hz::TableViewCell* cell, int row) { fillRow(cell, row); });
    _list->setCallback_cellTap([this](hz::Vec2 point, hz::TableViewCell* cell, int) { rowTapped(point, cell); });
    _list->reloadTable(true);
    _content->addChild(_list);
    return true;
}

void ItemBoxScene::fillRow(hz::TableViewCell* cell, int row) {
    for (int j = 0; j < kSlotsPerRow; ++j) {
        const std::size_t index = std::size_t(row * kSlotsPerRow + j);
        // Places past the last item get the empty picture, so the last row and the spare rows
        // still show five slots.
        UserItem* item = index < _items.size() ? _items.at(index) : nullptr;
        // The slots stand at 38, 99, 160, 221 and 282, leaving 38 on both sides of the 320 wide
        // row.
        const hz::Vec2 at(kSlotX + kSlotStep * float(j), kRowSize.height / 2);
        hz::Sprite* slot = addPictureSized(*cell, "hz_sys_07.png", item ? kFullSlot : kEmptySlot, at, kSlotSize);
        slot->setTag(kSlotTag);
        slot->setUserObject(item);
        ItemInfo* info = item ? item->getItemInfo() : nullptr;
        if (!info) continue;
        addPictureSized(*cell, info->getImgName(), info->getSrc(), at, kSlotSize);
        addLabel(*cell, fmt::format("{}個", std::min(item->getNumber(), kMostShownCount)), 32, hz::Vec2(at.x, 8));
    }
}

void ItemBoxScene::rowTapped(hz::Vec2 point, hz::TableViewCell* cell) {
    for (const auto& child : cell->getChildren()) {
        auto* slot = dynamic_cast<hz::Sprite*>(child.get());
        if (!slot || slot->getTag() != kSlotTag) continue;
        const hz::Vec2 local = slot->convertToNodeSpace(point);
        const hz::Size size = slot->getContentSize();
        // The local point is in the slot's own unscaled units, so it is compared with the content
        // size and not with kSlotSize.
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) continue;
        auto* item = dynamic_cast<UserItem*>(slot->getUserObject());
        ItemInfo* info = item ? item->getItemInfo() : nullptr;
        if (!info) return;
        playYesSound();
        // Made only for its texture; it is not added to any node.
        hz::Sprite* icon = createPicture(info->getImgName(), info->getSrc());
        _icon->setTexture(icon->getTexture());
        _icon->setTextureRect(info->getSrc());
        _icon->setScale(kDetailIconSize.width / info->getSrc().size.width,
                        kDetailIconSize.height / info->getSrc().size.height);
        _nameLabel->setString(info->getName());
        _explanationLabel->setString(info->getExplanation());
        // The old slot is cleared first, so a second tap on the same slot leaves it tinted.
        if (_tintedSlot) _tintedSlot->setColor(hz::Color3B::kWhite);
        _tintedSlot = slot;
        slot->setColor(kTint);
        return;
    }
}
