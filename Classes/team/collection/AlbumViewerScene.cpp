/*
 * Builds a still window for one album from the master record and the card rows it is handed; it
 * looks up nothing of the player's. init places the picture, then the left person's face, then a
 * right-hand image chosen by album type, and the texts after them. The picture's path is kept so
 * that the destructor can drop that texture from the cache.
 */
#include "team/collection/AlbumViewerScene.h"

#include <fmt/format.h>

#include "data/master/BondAlbum.h"
#include "data/master/CharacterParameter.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace {
constexpr hz::Rect kFacePlate{544, 496, 336, 160};
constexpr float kFaceSide = 128;
float half() { return hz::Director::get().getWinSize().height / 2; }
}  // namespace

AlbumViewerScene* AlbumViewerScene::create(Callback closeCallback, BondAlbum* album, const RowTable& cardMasterRows) {
    return hz::create<AlbumViewerScene>(std::move(closeCallback), album, cardMasterRows);
}

AlbumViewerScene::~AlbumViewerScene() {
    if (_picturePath.empty()) return;
    // Album pictures are large and seldom shown again: dropped once the
    // viewer's sprites are gone, unless something else still shows it.
    hz::Director::get().performInGameThread([path = _picturePath] {
        hz::TextureCache& cache = hz::TextureCache::get();
        // One reference left is the cache's own. The path was copied into the job because the
        // scene no longer exists when it runs.
        if (hz::Texture* picture = cache.getTextureForKey(path); picture && picture->referenceCount() == 1)
            cache.removeTexture(picture);
    });
}

// Index 10 gives k = 9, so column 1 and row 1: the cell at 128, 128.
hz::Rect AlbumViewerScene::homeFaceCell(int index) {
    const int k = index - 1;
    return {float(k % 8) * kFaceSide, float(k / 8) * kFaceSide, kFaceSide, kFaceSide};
}

bool AlbumViewerScene::init(Callback closeCallback, BondAlbum* album, const RowTable& cardMasterRows) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    // Returns before a path is stored, which is why the destructor tests for an empty one.
    if (!album) return false;
    addDimLayer(*this);
    _panel = hz::Layer::create();
    addChild(_panel);
    const float m = half();
    addPanel(*_panel, {320, 330}, hz::Vec2(160, m + 35));
    _picturePath = album->getFilePath();
    addPicture(*_panel, _picturePath, album->getSrc(), hz::Vec2(160, m + album->getSrc().size.height / 4));
    addPicture(*_panel, skin::kSkin1, kFacePlate, hz::Vec2(160, m - 40));
    if (!cardMasterRows.empty()) {
        const int property = album->getPropertyChIndex();
        addFace(cardMasterRows, property, 113);
        const float right = 207;
        // Type 1 shows the emblem of the left person's school: index 2 cuts at x = 256. Type 2
        // shows a second face, and other types the sheet's first cell.
        if (album->getAlbumType() == 1) {
            auto row = cardMasterRows.find(property);
            hz::Handle<CharacterParameter> card =
                row == cardMasterRows.end()
                    ? nullptr
                    : hz::Handle<CharacterParameter>(CharacterParameter::parseMapData(row->second));
            if (card)
                addPicture(*_panel, kBadgeSheet, {float(card->getSchoolIndex()) * kFaceSide, 0, kFaceSide, kFaceSide},
                           hz::Vec2(right, m - 40));
        } else if (album->getAlbumType() == 2) {
            addFace(cardMasterRows, album->getCombinationChIndex(), right);
        } else {
            addPicture(*_panel, kBadgeSheet, {0, 0, kFaceSide, kFaceSide}, hz::Vec2(right, m - 40));
        }
    }
    addLabel(*_panel, album->getName(), 28, hz::Vec2(160, m + 160));
    addLabel(*_panel, fmt::format("スタミナを{}回復する", album->getBonusValue()), 28, hz::Vec2(160, m - 100));
    addCloseButton(
        *_panel,
        [this] {
            if (Callback close = _closeCallback) close();
        },
        hz::Vec2(298, m + 200));
    return true;
}

// The index is both the row key and the cell number in the face sheet. An unknown person or a row
// that does not parse leaves the place empty.
void AlbumViewerScene::addFace(const RowTable& cards, int index, float x) {
    auto row = cards.find(index);
    if (row == cards.end()) return;
    hz::Handle<CharacterParameter> card = CharacterParameter::parseMapData(row->second);
    if (!card) return;
    addPicture(*_panel, card->getHomeFaceImgName(), homeFaceCell(index), hz::Vec2(x, half() - 40));
}
