// The course record, its texture uses, the object factory and the gains.
#include "race/course/StageManager.h"

#include <fmt/format.h>

#include <utility>

#include "animation/LookAtCamera.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "race/course/StageObject.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/SkilManager.h"
#include "text/Label.h"
#include "ui/Effect.h"

namespace {

// Made on the first call, so it does not depend on the order in which static objects of other
// sources are set up.
hz::Handle<StageManager>& instanceSlot() {
    static hz::Handle<StageManager> instance;
    return instance;
}

}  // namespace

StageManager* StageManager::getInstance() {
    if (!instanceSlot()) instanceSlot() = create();
    return instanceSlot().get();
}

StageManager* StageManager::peekInstance() { return instanceSlot().get(); }

// Gives up the slot's handle; the destructor runs once no other handle is left.
void StageManager::releaseInstance() { instanceSlot() = nullptr; }

StageManager* StageManager::create() { return hz::create<StageManager>(); }

bool StageManager::init() {
    _gains.reset();
    _chain = RUN_CHAIN_STATUS();
    _speed = StageSpeed();
    _interval = true;
    return true;
}

StageManager::~StageManager() {
    // The effect hangs under another node, so it has to be detached here or it would stay on the
    // screen after the manager is gone.
    if (_topSpeedEffect) _topSpeedEffect->removeFromParent();
    _courseLayers.clear();
    _dropQueue.clear();
    _onScreen.clear();
}

// Always returns false, so a build step can record its reason and leave in one statement.
bool StageManager::fail(std::string why) {
    _buildFault = std::move(why);
    return false;
}

unsigned StageManager::getStageChipIndex() const {
    // Half a chip is added before dividing, so the index moves on about midway through a chip: 0
    // at the start, 1 from half a chip length onwards. The distance must not be clearly negative,
    // since the result is unsigned.
    return unsigned((float(_distance) + kChipLength / 2) / kChipLength);
}

StageChip* StageManager::getStageChipInfo(long index) const { return _course ? _course->getStageChip(index) : nullptr; }

// ---- objects and their pictures ------------------------------------------------------

StageObject* StageManager::createStageObject(int itemType, const std::string& name, hz::Vec2 dropPos, hz::Size drawSize,
                                             hz::Size bboxSize, hz::Rect imgSrc, int animePattern, int value) {
    StageObject* object = nullptr;
    // Integer division keeps the ten-thousands group: 10800 becomes 10000 and 20350 becomes 20000.
    // Types outside the three groups make no object.
    switch (itemType / 10000 * 10000) {
        case 10000:
            object = StageItem::createStageObject(name, dropPos, drawSize, bboxSize, itemType);
            break;
        case 20000:
            object = StageBarricade::createStageObject(name, dropPos, drawSize, bboxSize, itemType);
            break;
        case 30000:
            object = StageDecoration::createStageObject(name, dropPos, drawSize, bboxSize, itemType);
            break;
        default:
            return nullptr;
    }
    if (!object) return nullptr;
    object->setValue(value);
    object->setAnimePattern(animePattern);
    object->setImgSrc(imgSrc);
    return object;
}

// Turns a row of the kind table into an object at pos; the position is not part of the row.
StageObject* StageManager::createStageObject(hz::Vec2 pos, const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    hz::Size draw(in.decimal("draw_w"), in.decimal("draw_h"));
    hz::Size box(in.decimal("bbox_w"), in.decimal("bbox_h"));
    int type = in.integer("item_type");
    std::string name = in.text("name");
    int frames = in.integer("anime_pattern");
    hz::Rect cut = in.rect("src_x", "src_y", "src_w", "src_h");
    int value = in.integer("value");
    // Asked after the last read, so it covers all the fields; an incomplete row gives null and not
    // a half-filled object.
    if (!in.complete()) return nullptr;
    return createStageObject(type, name, pos, draw, box, cut, frames, value);
}

// A new name starts from 0, so its first use counts 1. Each call needs one removeStageUseImgNames
// to match it.
void StageManager::addStageUseImgNames(const std::string& name) { ++_textureUses[name]; }

void StageManager::removeStageUseImgNames(const std::string& name) {
    auto it = _textureUses.find(name);
    if (it == _textureUses.end()) return;
    // The last user drops the texture from the cache along with the entry; earlier ones just lower
    // the count, as others still draw with it. Unknown names are ignored.
    if (it->second <= 1) {
        hz::TextureCache::get().removeTextureForKey_fromZIP(name);
        _textureUses.erase(it);
    } else {
        --it->second;
    }
}

// ---- gains ---------------------------------------------------------------------------

void StageManager::setLabel(hz::Label* label, const std::string& text) {
    // Sets the text only when it differs, so refreshCounters can be called after any gain without
    // redoing unchanged labels.
    if (label && label->getString() != text) label->setString(text);
}

void StageManager::refreshCounters() {
    // The label places are fixed: 0 silver, 1 albums, 2 black, 3 gold. The numbers are padded to
    // three characters.
    setLabel(_counterLabels[0], fmt::format("{:3d}", _gains.silverCoin));
    setLabel(_counterLabels[1], fmt::format("{:3d}", int(_gains.bondsAlbumIds.size())));
    setLabel(_counterLabels[2], fmt::format("{:3d}", _gains.blackMany));
    setLabel(_counterLabels[3], fmt::format("{:3d}", _gains.goldCoin));
}

void StageManager::addGainItem_silverCoin(int n) {
    float factor = SkilManager::getInstance()->getSkilStatus().acquisitionCoinRevision;
    // The sum is cut to a whole number on every call, so how the coins are split matters: at
    // factor 1.5 one call with 10 adds 15, but ten calls with 1 add 10.
    _gains.silverCoin = int(float(_gains.silverCoin) + float(n) * factor);
    refreshCounters();
}

void StageManager::setGainItem_silverCoin(int n) {
    // Replaces the count as given, without the skill factor.
    _gains.silverCoin = n;
    refreshCounters();
}

void StageManager::addGainItem_goldCoin(int n) {
    _gains.goldCoin += n;
    // A gain brings the gold counter and its icon into view, except in the goal area; the coins
    // are counted either way.
    if (_counterLabels[3] && !_goalArea) {
        _counterLabels[3]->setVisible(true);
        if (_counterIcons[3]) _counterIcons[3]->setVisible(true);
    }
    refreshCounters();
}

void StageManager::addGainItem_blackMany(int n) {
    _gains.blackMany += n;
    refreshCounters();
}

// None of the four counters shows this gain, so there is no refresh.
void StageManager::addGainItem_kiraRina(int n) { _gains.kiraRinaCd += n; }

void StageManager::addGainItem_bondsAlbum(int id) {
    // Repeated ids are kept, and the counter shows the length of the list, so the same album twice
    // counts as two.
    _gains.bondsAlbumIds.push_back(id);
    refreshCounters();
}

// An id not seen before starts from 0 and so becomes 1.
void StageManager::addGainItem_item(int id) { ++_gains.items[id]; }

void StageManager::addContinueCounter() { ++_gains.continueCounter; }
