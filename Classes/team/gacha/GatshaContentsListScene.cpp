/*
 * Builds a slide-in window that lays out a banner's prizes as a grid of icons. init reads the tier
 * lists into one flat list, then the card and item masters, and gives a table two callbacks: one
 * returns the row count, the other fills a row when the table asks for it. The lists are members
 * because those callbacks still read them after init has returned. Closing is left to the owner's
 * callback.
 */
#include "team/gacha/GatshaContentsListScene.h"

#include <algorithm>

#include "data/master/JsonParse.h"
#include "graphics/Sprite.h"
#include "team/TeamParts.h"
#include "team/gacha/GatshaDraw.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kFullSlot{256, 264, 104, 104}, kEmptySlot{368, 264, 104, 104};  // hz_sys_07.png
constexpr hz::Size kSlotSize{56, 56};
constexpr hz::Size kRowSize{320, 56};
}  // namespace

GatshaContentsListScene* GatshaContentsListScene::create(Callback closeCallback,
                                                         const std::string& probabilityFileName) {
    return hz::create<GatshaContentsListScene>(std::move(closeCallback), probabilityFileName);
}

// Rounds up to whole rows: 30 entries give 34 / 5 = 6, 31 give 35 / 5 = 7. None, or a negative
// count, still gives 6 rows, which fillRow pads with empty slots.
int GatshaContentsListScene::rowCount(int entries) {
    return std::max(kShownRows, (std::max(entries, 0) + kColumns - 1) / kColumns);
}

bool GatshaContentsListScene::init(Callback closeCallback, const std::string& probabilityFileName) {
    if (!Layer::init()) return false;
    _contentLayer = addSlideInContent(*this, kSubScreenOrder);
    _closeCallback = std::move(closeCallback);
    addPanel(*_contentLayer, {320, 408});
    addCloseButton(*_contentLayer, [this] {
        // Called through a copy, because the callback may remove this layer and with it the member
        // that holds the function.
        if (Callback close = _closeCallback) close();
    });
    for (const gacha::Tier& tier : gacha::readTiers(probabilityFileName))
        for (GatshaItemInfo* entry : tier.items) _contentsItems.pushBack(entry);
    // From here on missing data ends init early but with success: the window stands with its close
    // button and no table.
    if (_contentsItems.empty()) return true;
    _characterMasters = team::masterList<CharacterParameter>(
        JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json")));
    if (_characterMasters.empty()) return true;
    _itemMasters =
        team::masterList<ItemInfo>(JsonParse::item_jsonParser(team::readMaster("json/datas/json_item_datas.json")));
    if (_itemMasters.empty()) return true;
    const float half = hz::Director::get().getWinSize().height / 2;
    _contentsTable =
        InfoTable::createWithSize(hz::Vec2(1, half - 180), {320, 336}, kRowSize, InfoTable::kVertical, false, false);
    _contentsTable->setBounceable(int(_contentsItems.size()) > kShownRows * kColumns);
    _contentsTable->setCallback_cellMax([this] { return rowCount(int(_contentsItems.size())); });
    _contentsTable->setCallback_cellData([this](hz::TableViewCell* cell, int row) { fillRow(cell, row); });
    _contentsTable->reloadTable(true);
    _contentLayer->addChild(_contentsTable);
    return true;
}

void GatshaContentsListScene::fillRow(hz::TableViewCell* cell, int row) {
    for (int k = 0; k < kColumns; ++k) {
        const std::size_t index = std::size_t(row * kColumns + k);
        GatshaItemInfo* entry = index < _contentsItems.size() ? _contentsItems.at(index) : nullptr;
        const hz::Vec2 at(38 + 61 * float(k), 28);
        addPictureSized(*cell, "hz_sys_07.png", entry ? kFullSlot : kEmptySlot, at, kSlotSize)->setTag(kSlotTag);
        if (!entry) continue;
        // Rarity 0 marks an item, any other value a card, and the id is looked up in the matching
        // master list. An id without a master leaves the bare slot.
        if (entry->getRare() == 0) {
            if (ItemInfo* item = team::atPosition(_itemMasters, entry->getItemId()))
                addPictureSized(*cell, item->getImgName(), item->getSrc(), at, kSlotSize, 1);
        } else if (CharacterParameter* card = team::atPosition(_characterMasters, entry->getItemId())) {
            hz::Sprite* face = team::createFaceIcon(card, kSlotSize.width);
            face->setPosition(at);
            cell->addChild(face, 1);
        }
    }
}
