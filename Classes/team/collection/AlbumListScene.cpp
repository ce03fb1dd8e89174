/*
 * Builds a window that lists bond albums in a sideways table and opens one of them in a viewer.
 * init reads the master rows, keeps the albums that pass the type and person filters and counts
 * the owned ones on the way. The table then asks columns() and fillColumn for its content, and
 * fillColumn hangs a copy of the player's record on each owned icon. tapColumn reads that copy
 * back to open the viewer, and locks the menu and the table until it closes.
 */
#include "team/collection/AlbumListScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "data/master/JsonParse.h"
#include "data/player/UserBondAlbum.h"
#include "data/player/UserParameter.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "team/TeamParts.h"
#include "team/collection/AlbumViewerScene.h"
#include "text/Label.h"
#include "ui/InfoTable.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"
#include "widgets/TableView.h"

namespace {
constexpr hz::Rect kCaption{720, 104, 280, 48};      // hz_sys_04.png
constexpr hz::Rect kCountPlate{272, 544, 256, 48};   // skin 1
constexpr hz::Rect kEmptyFrame{840, 320, 184, 120};  // hz_sys_03.png
constexpr hz::Size kIconSize{97, 55};
float half() { return hz::Director::get().getWinSize().height / 2; }

}  // namespace

AlbumListScene* AlbumListScene::create(Callback closeCallback, int filter) {
    return hz::create<AlbumListScene>(std::move(closeCallback), filter);
}

// The child sprites still hold their textures while this body runs, so a sweep made here would
// miss them. The queued one comes later and captures nothing of the dying layer.
AlbumListScene::~AlbumListScene() {
    hz::Director::get().performInGameThread([] { hz::TextureCache::get().removeUnusedTextures(); });
}

// A sheet holds 45 icons in nine rows of five, and ids start at 1. Album 47 gives n = 46, so
// column 1 and row (46 % 45) / 5 = 0: the cell at x 200, y 0 of sheet 2.
hz::Rect AlbumListScene::getImgSrc(int albumId) {
    const int n = albumId - 1;
    return {float(n % 5) * 200, float((n % 45) / 5) * 112, 200, 112};
}

std::string AlbumListScene::getImgFilePath(int albumId) {
    return fmt::format("album/icon_album_{:03d}.png", (albumId - 1) / 45 + 1);
}

// Offsets run from 0 down to negative values as the list moves on. Within the first page x comes
// back unchanged; -582 gives (-2 + 1) * 291 = -291, and an unaligned -400 gives 0.
float AlbumListScene::pageLeftOffset(float x) {
    if (x + kPage > 0) return x;
    return (std::trunc(x / kPage) + 1) * kPage;
}

// Three columns fit in view, so the last offset is (3 - columns) * 97. With 8 columns that is
// -485, and a step from -291 stops there instead of at -582.
float AlbumListScene::pageRightOffset(float x, int columns) {
    const float floor = columns <= 2 ? 0.0f : float(3 - columns) * kColumn;
    return std::max((std::trunc(x / kPage) - 1) * kPage, floor);
}

bool AlbumListScene::init(Callback closeCallback, int filter) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _filter = filter;
    setLocalZOrder(kLayerOrder);
    addDimLayer(*this);
    _panel = hz::Layer::create();
    addChild(_panel);
    slideIn(*_panel, half());
    const float m = half();
    addPanel(*_panel, {320, 408}, hz::Vec2(160, m));
    addTitle(*_panel, kCaption, hz::Vec2(160, m + 202));
    _menu = addMenu(*_panel, 2);
    _menu->setSwallowTouches(true);
    // The way out exists whatever the master data holds.
    addCloseButton(
        *_menu,
        [this] {
            // The local copy keeps the callable alive even if the call removes this layer and its
            // member with it.
            if (Callback close = _closeCallback) close();
        },
        hz::Vec2(298, m + 206));

    _cardRows = JsonParse::character_jsonParser(team::readMaster("json/datas/json_character_datas.json"));
    const RowTable rows = JsonParse::bondAlbum_jsonParser(team::readMaster("json/datas/json_bond_album_datas.json"));
    UserParameter* user = Global::getInstance()->getUserParam();
    for (const auto& [id, row] : rows) {
        hz::Handle<BondAlbum> album = BondAlbum::parseMapData(row);
        if (!album || (album->getAlbumType() != 2 && album->getAlbumType() != 3)) continue;
        if (_filter >= 1 && album->getPropertyChIndex() != _filter) continue;
        // Counted after both filters, so the plate compares owned and listed albums of the same
        // selection.
        if (user && user->searchUserBondAlbum(album->getAlbumID())) ++_owned;
        _albums.pushBack(album);
    }
    if (_albums.empty()) {
        addLabel(*_panel, kNothingText, 28, hz::Vec2(160, m));
        return true;
    }
    const float listBottom = m - 167.5f;
    _table = InfoTable::createWithSize(hz::Vec2(13, listBottom), {294, 325}, {kColumn, 325}, InfoTable::kHorizontal,
                                       false, false);
    _table->setCallback_cellMax([this] { return columns(); });
    _table->setCallback_cellData([this](hz::TableViewCell* cell, int column) { fillColumn(cell, column); });
    _table->setCallback_cellTap([this](hz::Vec2 point, hz::TableViewCell* cell, int) { tapColumn(point, cell); });
    _table->reloadTable(true);
    _panel->addChild(_table, 1);
    const hz::Vec2 plate(250, listBottom - 10);
    addPicture(*_panel, skin::kSkin1, kCountPlate, plate, 0.5f, 1);
    TextStyle right;
    right.alignment = hz::TextHAlignment::Right;
    addLabel(*_panel, fmt::format("{}/{}", _owned, _albums.size()), 20, plate + hz::Vec2(60, 2), right,
             hz::Vec2(1, 0.5f), 2);
    team::addPageArrows(*_menu, m, [this](bool right) { turnPage(right); });
    return true;
}

void AlbumListScene::fillColumn(hz::TableViewCell* cell, int column) {
    UserParameter* user = Global::getInstance()->getUserParam();
    for (int i = 0; i < kRows; ++i) {
        // Albums run down a column first. With 12 albums there are 3 columns, and the last shows
        // indexes 10 and 11 and ends at 12.
        const std::size_t index = std::size_t(column * kRows + i);
        if (index >= _albums.size()) return;
        BondAlbum* album = _albums.at(index);
        const hz::Vec2 at(48.5f, 260 - 65 * float(i) + 37.5f);
        addPictureSized(*cell, "hz_sys_03.png", kEmptyFrame, at, kIconSize);
        UserBondAlbum* owned = user ? user->searchUserBondAlbum(album->getAlbumID()) : nullptr;
        // Without a record the frame stays bare, and with no tagged icon in it a tap finds
        // nothing.
        if (!owned) continue;
        hz::Sprite* icon = addPictureSized(*cell, getImgFilePath(album->getAlbumID()), getImgSrc(album->getAlbumID()),
                                           at, kIconSize, 1);
        icon->setTag(kIconTag);
        hz::Handle<UserBondAlbum> copy = owned->DCopy();
        // The master goes onto a copy, so it is not set on the player's own record; tapColumn
        // needs it for the viewer.
        copy->setAlbumParam(album);
        icon->setUserObject(copy);
    }
}

void AlbumListScene::tapColumn(hz::Vec2 point, hz::TableViewCell* cell) {
    if (_viewer) return;
    for (const auto& child : cell->getChildren()) {
        if (child->getTag() != kIconTag) continue;
        const hz::Vec2 local = child->convertToNodeSpace(point);
        const hz::Size size = child->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) continue;
        auto* copy = dynamic_cast<UserBondAlbum*>(child->getUserObject());
        if (!copy || !copy->getAlbumParam()) return;
        playYesSound();
        _viewer = AlbumViewerScene::create(
            [this] {
                // Moving the handle out empties _viewer, so that a later tap passes the test at
                // the top, while the local one holds the viewer through its removal.
                if (hz::Handle<AlbumViewerScene> viewer = std::move(_viewer)) viewer->removeFromParent();
                if (_table) _table->setTouchable(true);
                _menu->setEnabled(true);
            },
            copy->getAlbumParam(), _cardRows);
        // Nothing is locked yet, so a viewer that could not be built leaves the list usable.
        if (!_viewer) return;
        _panel->addChild(_viewer, 10);
        _menu->setEnabled(false);
        _table->setTouchable(false);
        return;
    }
}

void AlbumListScene::turnPage(bool right) {
    if (!_table) return;
    playYesSound();
    hz::TableView* view = _table->getTableView();
    if (!view) return;
    const float x = _table->getTableViewContentOffset().x;
    view->setContentOffset(hz::Vec2(right ? pageRightOffset(x, columns()) : pageLeftOffset(x), 0), false);
}
