/*
 * Carries each course object from its creation, through scrolling and contact with the lead racer,
 * to the loss of its sprite. The factories build an object without a sprite; createObjectSprite
 * later makes one, and update then moves it, tests it against the racer and calls the virtual
 * collision, which usually leads to deathAction. The derived classes run the base update and add
 * their own behaviour around it. Gains and speed losses go to the race's StageManager, which also
 * counts picture uses: initWithParam adds a use and releaseSprite gives it back. A contact can
 * drop the sprite in the middle of a step, so code after the base update must test _sprite again.
 */
#include "race/course/StageObject.h"

#include <fmt/format.h>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/Animation.h"
#include "animation/AnimationCache.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/master/StageInfo.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "race/RaceRules.h"
#include "race/course/ReactionManager.h"
#include "race/course/StageManager.h"
#include "race/racers/Character.h"
#include "race/racers/CharacterManager.h"
#include "race/racers/RacerSprites.h"
#include "race/skills/SkilManager.h"
#include "scene/Director.h"
#include "scenes/tutorial/TutorialManager.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kShadowImage = "system/shadow_01.png";
constexpr hz::Rect kShadowCut{0, 0, 104, 64};
constexpr int kShadowOrder = 300000;
// An object's y grows as the course scrolls: it starts just below 0, and at 960 it is dropped.
constexpr float kLeaveY = 960;
constexpr float kTutorialY = 568;
constexpr float kAbsorbReach = 90;
// Only the x of a drop point places the sprite; createObjectSprite takes the y from the object's
// height.
constexpr hz::Vec2 kTutorialObjectPoint{110, -1000};
constexpr int kCoinKind = 3;
// The one obstacle type that is not knocked away on contact; it holds the racer back instead.
constexpr int kWallType = 20000;

bool mainTutorial() { return TutorialManager::getInstance()->getIsMainTutorial(); }
void playSE(const char* name) { AudioManager::getInstance()->playSE(name, false, 1.0f, 0.0f, 1.0f); }

// Shared by the four factories. The image cut, frame count and value are not parameters here, so
// they must be set before createObjectSprite is called, or the picture is drawn from an empty cut
// at scale 1.
template <class T>
T* makeObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize, int type) {
    T* object = hz::create<T>();
    if (object && !object->initWithParam(name, dropPos, objSize, boxSize, type)) return nullptr;
    return object;
}

}  // namespace

StageObject* StageObject::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                            hz::Size boxSize, int type) {
    return makeObject<StageObject>(name, dropPos, objSize, boxSize, type);
}
StageItem* StageItem::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                        int type) {
    return makeObject<StageItem>(name, dropPos, objSize, boxSize, type);
}
StageBarricade* StageBarricade::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                                  hz::Size boxSize, int type) {
    return makeObject<StageBarricade>(name, dropPos, objSize, boxSize, type);
}
StageDecoration* StageDecoration::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                                    hz::Size boxSize, int type) {
    return makeObject<StageDecoration>(name, dropPos, objSize, boxSize, type);
}

bool StageObject::init() {
    _fileName.clear();
    _sprite = nullptr;
    _isExist = true;
    _isDeathAction = false;
    return true;
}

bool StageObject::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                int type) {
    _fileName = name;
    _sprite = nullptr;
    _dropPos = dropPos;
    _objSize = objSize;
    _type = type;
    _boxSize = boxSize;
    _isExist = true;
    // The use is counted now, before any sprite exists. An object made while no race is running
    // skips the count.
    if (StageManager* stage = StageManager::peekInstance()) stage->addStageUseImgNames(name);
    return true;
}

StageObject::~StageObject() = default;

void StageObject::setObjSprite(hz::Sprite* sprite) { _sprite = sprite; }

// The early return makes repeated calls harmless: one sprite gives back one use of its picture.
void StageObject::releaseSprite() {
    if (!_sprite) return;
    _sprite->removeFromParent();
    _sprite = nullptr;
    // The picture goes once this pass is over, and only while its race runs.
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return;
    // The handle keeps this manager alive until the callback runs, so a later manager cannot take
    // its address and pass the comparison by chance. The name is copied because the object itself
    // may be gone by then.
    hz::Handle<StageManager> owner(stage);
    std::string name = _fileName;
    hz::Director::get().performInGameThread([owner, name] {
        if (StageManager::peekInstance() == owner.get()) owner->removeStageUseImgNames(name);
    });
}

// A frame count of 1 or more takes the animated path; 0 draws a still picture. An empty file name
// gives null, so callers must check the result.
hz::Sprite* StageObject::createObjectSprite() {
    if (_animePattern >= 1) return createAnimeObjectSprite();
    if (_fileName.empty()) return nullptr;
    hz::Sprite* sprite = createPicture(_fileName, _imgSrc);
    float sx = _imgSrc.size.width > 0 ? _objSize.width / _imgSrc.size.width : 1;
    float sy = _imgSrc.size.height > 0 ? _objSize.height / _imgSrc.size.height : 1;
    sprite->setScale(sx, sy);
    // Puts the top edge at y 0, just before the object scrolls in. With a cut 64 high and an
    // object size of 96, the scale is 1.5 and y is -48.
    sprite->setPosition(_dropPos.x, -(_imgSrc.size.height * sy) / 2);
    sprite->setLocalZOrder(kDrawOrder);
    sprite->setCullingEnabled(false);
    _isExist = true;
    _sprite = sprite;
    return sprite;
}

hz::Sprite* StageObject::createAnimeObjectSprite() {
    if (_fileName.empty()) return nullptr;
    hz::Texture* sheet = loadImage(_fileName);
    const hz::Rect first = _imgSrc;
    const int frames = _animePattern;
    // The cache key holds the type but not the file or the cut, so objects of one type are
    // expected to share the same sheet and frames.
    hz::Animation* animation = hz::AnimationCache::get().getOrBuildAnimation(
        fmt::format("STAME_ITEM_ANIME_{:4d}_{}", _type, 1), [&]() -> hz::Animation* {
            if (!sheet || first.size.width <= 0 || first.size.height <= 0) return nullptr;
            // Frames run left to right, then down. A sheet 512 wide with frames 128 wide has 4 per
            // row, so frame 5 lies in column 1 of row 1, counting from 0. The lower bound of 1
            // prevents a division by zero when the frame is wider than the sheet.
            int perRow = std::max(1, int(float(sheet->getPixelsWide()) / first.size.width));
            std::vector<hz::Rect> rects;
            for (int i = 0; i < frames; ++i)
                rects.emplace_back(first.origin.x + float(i % perRow) * first.size.width,
                                   first.origin.y + float(i / perRow) * first.size.height, first.size.width,
                                   first.size.height);
            return hz::Animation::createWithRects(sheet, rects, 0.1f);
        });
    hz::Sprite* sprite = hz::Sprite::createWithTexture(sheet, first);
    if (animation) sprite->runAction(hz::RepeatForever::create(hz::Animate::create(animation)));
    float sx = first.size.width > 0 ? _objSize.width / first.size.width : 1;
    float sy = first.size.height > 0 ? _objSize.height / first.size.height : 1;
    sprite->setScale(sx, sy);
    sprite->setPosition(_dropPos.x, -(first.size.height * sy) / 2);
    sprite->setLocalZOrder(kDrawOrder);
    sprite->setCullingEnabled(false);
    _isExist = true;
    _sprite = sprite;
    return sprite;
}

// The hit box is centred on the sprite and uses its own size, not the picture's. A 60 x 40 box on
// a sprite at (100, 200) starts at (70, 180). Without a sprite the rectangle is empty.
hz::Rect StageObject::getBoundingBox() const {
    if (!_sprite) return {};
    return {_sprite->getPositionX() - _boxSize.width / 2, _sprite->getPositionY() - _boxSize.height / 2, _boxSize.width,
            _boxSize.height};
}

// While the knock-away plays, this returns false and neither scrolls nor tests the object; the
// sprite's own action moves it.
bool StageObject::update(float, float step) {
    if (_isExist && !_isDeathAction) {
        if (!_sprite) return false;
        float y = _sprite->getPositionY() + step;
        // Objects further along are drawn behind later ones: y 0 gives 400480, which is
        // kDrawOrder, and y 480 gives 400000.
        int order = int((480 - y) + 400000);
        if (order != _sprite->getLocalZOrder()) _sprite->setLocalZOrder(order);
        _sprite->setPositionY(y);
        // The object still counts as existing after it leaves; the missing sprite is what makes
        // later calls return false.
        if (y >= kLeaveY) {
            releaseSprite();
            return false;
        }
        CharacterManager* team = CharacterManager::peekInstance();
        Character* lead = team ? team->getPlayer() : nullptr;
        // The contact may release the sprite at once, yet this step still returns true; the next
        // one returns false.
        if (lead && lead->getBoundingBox(1.0f, 1.0f).intersects(getBoundingBox())) collision(lead);
        return true;
    }
    // Reached when the object was switched off through setIsExist while its sprite was still
    // shown.
    if (!_isExist && !_isDeathAction && _sprite) {
        _sprite->removeFromParent();
        _sprite = nullptr;
    }
    return false;
}

void StageObject::collision(Character*) { deathAction(); }

void StageObject::deathAction() { knockAway(gameDraws()); }

void StageObject::knockAway(const DrawSource& draw) {
    // A second hit during the animation is ignored, so the callback below is queued once per
    // knock-away.
    if (!_sprite || _isDeathAction) return;
    _isDeathAction = true;
    // A draw of 27 leaves 7 and sends the object towards positive x; a draw of 13 leaves 3 and
    // sends it the other way.
    const float d = draw() % 10 >= 5 ? 1.0f : -1.0f;
    // Captured by the callback so that the object outlives the animation even if the course lets
    // go of it first. The fade is the longest part, so the sprite is released after one second.
    hz::Handle<StageObject> self(this);
    _sprite->runAction(
        hz::Sequence::create({hz::Spawn::create({hz::JumpBy::create(0.5f, {60 * d, 20}, 10, 1),
                                                 hz::RotateBy::create(0.5f, 30 * d), hz::FadeOut::create(1.0f)}),
                              hz::CallFunc::create([self] {
                                  self->releaseSprite();
                                  self->_isExist = false;
                                  self->_isDeathAction = false;
                              })}));
}

// ---- pick-ups -----------------------------------------------------------------------------

bool StageItem::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize, int type) {
    if (!StageObject::initWithParam(name, dropPos, objSize, boxSize, type)) return false;
    setItemShadowSprite(nullptr);
    return true;
}

hz::Sprite* StageItem::createObjectSprite() {
    hz::Sprite* sprite = StageObject::createObjectSprite();
    if (!sprite) return nullptr;
    hz::Sprite* shadow = createPicture(kShadowImage, kShadowCut);
    shadow->setPosition(_imgSrc.size.width * sprite->getScaleX(), -20);
    shadow->setLocalZOrder(kShadowOrder);
    shadow->setCullingEnabled(false);
    // As a child of the item's sprite, the shadow scrolls with it and needs no step of its own.
    sprite->addChild(shadow);
    setItemShadowSprite(shadow);
    return sprite;
}

// Tutorial progress and absorption come before the base step, so the contact test already sees the
// item where absorption moved it.
bool StageItem::update(float dt, float step) {
    TutorialManager* tutorial = TutorialManager::getInstance();
    if (_sprite && tutorial->isSelectedTutorial(11) && _sprite->getPositionY() >= kTutorialY) tutorial->nextMainScene();
    SkilManager* skills = SkilManager::getInstance();
    if (_sprite && skills->getSkilStatus().isItemAbsorption) {
        CharacterManager* team = CharacterManager::peekInstance();
        Character* lead = team ? team->getPlayer() : nullptr;
        CharacterSprite* body = lead ? lead->getCharacterSprite() : nullptr;
        if (body) {
            // Within 90 points the item closes one sixtieth of the gap each sub-step: a gap of
            // (60, 30) is about 67 long and moves it by (1, 0.5). The scroll step is then set to
            // 0, so the course does not also carry the item away. It is still taken by the
            // ordinary box contact.
            hz::Vec2 gap = body->getPosition() - _sprite->getPosition();
            if (std::hypot(gap.x, gap.y) <= kAbsorbReach) {
                _sprite->setPosition(_sprite->getPosition() + gap * (1.0f / 60.0f));
                step = 0;
            }
        }
    }
    return StageObject::update(dt, step);
}

void StageItem::collision(Character* lead) {
    // In the main tutorial the contact has no effect: the item is neither removed nor counted.
    if (mainTutorial()) return;
    // The sprite goes before the gain is booked, so the same item cannot be taken twice. A type
    // not listed below still disappears, without sound or gain.
    deathAction();
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return;
    switch (_type) {
        case 10000:
        case 10001:
        case 10002:
        case 10100:
        case 10200:
        case 10201:
        case 10300:
            playSE("hiba_09");
            break;
        case 10401:
            playSE("hiba_09");
            stage->addGainItem_silverCoin(1);
            break;
        case 10402:
            playSE("hiba_09");
            stage->addGainItem_goldCoin(1);
            break;
        case 10500: {
            playSE("hiba_28");
            // A draw of 0 means no album, and nothing is added.
            if (int album = drawAlbum(gameDraws())) stage->addGainItem_bondsAlbum(album);
            break;
        }
        case 10600:
            SkilManager::getInstance()->playSkil_kiraRina(lead);
            stage->addGainItem_kiraRina(1);
            break;
        case 10700:
            playSE("hiba_30");
            stage->addGainItem_blackMany(1);
            break;
        case 10800:
            playSE("hiba_29");
            // The item's value serves as the item id here and as the argument of the reaction
            // check below.
            stage->addGainItem_item(_value);
            if (ReactionManager* reactions = ReactionManager::peekInstance())
                reactions->checkReaction(0, 2, float(_value));
            break;
        default:
            break;
    }
}

int StageItem::drawAlbum(const DrawSource& draw) {
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return 0;
    const RowTable& rows = stage->getDropAlbums();
    if (rows.empty()) return 0;
    // Row ids are expected to run from 1 without gaps; a missing id yields 0. With 7 rows, a draw
    // of 245 becomes 45, then 3, and picks row 4.
    int id = int(draw() % 100) % int(rows.size()) + 1;
    auto row = rows.find(id);
    if (row == rows.end()) return 0;
    auto album = row->second.find("album_id");
    return album == row->second.end() ? 0 : textInteger(album->second);
}

// Unlike the base version there is no animation: the item vanishes and stops existing in the same
// step.
void StageItem::deathAction() {
    if (!_sprite) return;
    if (_shadow) _shadow->removeFromParent();
    setItemShadowSprite(nullptr);
    releaseSprite();
    _isExist = false;
}

// ---- obstacles ------------------------------------------------------------------------------

bool StageBarricade::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                   int type) {
    if (!StageObject::initWithParam(name, dropPos, objSize, boxSize, type)) return false;
    _windType = kNoWind;
    _hitSounded = false;
    return true;
}

bool StageBarricade::update(float dt, float step) {
    // The base step runs first and may release the sprite, so both blocks below check it again.
    bool lives = StageObject::update(dt, step);
    TutorialManager* tutorial = TutorialManager::getInstance();
    if (tutorial->isSelectedTutorial(10) && _sprite && _sprite->getPositionY() >= kTutorialY) {
        // The coin the next step waits for; the tutorial moves on whether or
        // not it could be placed.
        StageManager* stage = StageManager::peekInstance();
        // An empty table to refer to when there is no stage; the lookup then finds nothing and no
        // coin is placed.
        static const RowTable kNone;
        const RowTable& kinds = stage ? stage->getObjectKinds() : kNone;
        auto kind = kinds.find(kCoinKind);
        bool placed = false;
        if (stage && stage->getStageInfo() && kind != kinds.end()) {
            if (StageObject* coin = stage->createStageObject(kTutorialObjectPoint, kind->second)) {
                placed = true;
                CharacterManager* team = CharacterManager::peekInstance();
                // The coin gets its sprite here and now instead of waiting for the distance to
                // pass its drop point.
                if (team && team->getDrawLayer())
                    if (hz::Sprite* sprite = coin->createObjectSprite()) team->getDrawLayer()->addChild(sprite);
                stage->getStageInfo()->addStageObject(coin);
            }
        }
        tutorial->setAwaitedPlaced(placed);
        tutorial->nextMainScene();
    }
    // Wind drifts the obstacle sideways in proportion to the scroll: a step of 12 moves it 0.2
    // points. Any wind value other than none and left drifts towards positive x.
    if (_isExist && _sprite && _windType != kNoWind)
        _sprite->setPositionX(_sprite->getPositionX() + (_windType == kWindLeft ? -step : step) / 60.0f);
    return lives;
}

void StageBarricade::collision(Character* lead) {
    // A hidden obstacle does not hit, and an invincible racer passes through every type, walls
    // included.
    if (!_sprite || !_sprite->isVisible() || !lead) return;
    SkilManager::SkilStatus status = SkilManager::getInstance()->getSkilStatus();
    if (status.isInvincible) return;
    StageManager* stage = StageManager::peekInstance();
    if (!stage) return;
    CharacterParameter* card = lead->getChParam();
    const unsigned spirit = card ? card->getSpirit() : 0;
    StageManager::StageSpeed speed = stage->getStageSpeed();
    if (_type == kWallType) {
        CharacterSprite* body = lead->getCharacterSprite();
        // Sets the racer beyond the wall by half of both heights. With a wall at y 300, a wall box
        // 60 high and a racer's box 40 high, the racer goes to 350. The base position is moved
        // along with the sprite so that the two agree.
        float y = _sprite->getPositionY() + (lead->getBoundingBox(0.5f, 0.5f).size.height + _boxSize.height) / 2;
        lead->setChMBasePosition(lead->getChMBasePosition().x, y);
        if (body) body->setPositionY(y);
        float loss = race_rules::wallLoss(status.spiritRevision, spirit);
        // The speed is a local copy, so it has to be written back with setStageSpeed. A wall
        // passes the target speed less the loss, while other obstacles below pass the current
        // speed less the loss.
        race_rules::applyLoss(speed, loss, speed.target - loss);
        stage->setStageSpeed(speed);
        // The wall stays in place, so contact can repeat on later sub-steps. The loss applies each
        // time, the sound only once.
        if (!_hitSounded) {
            playSE("hiba_08");
            _hitSounded = true;
        }
        return;
    }
    // In this tutorial step the obstacle is left standing, so it can scroll on to the height where
    // update places the coin.
    if (TutorialManager::getInstance()->isSelectedTutorial(10)) return;
    // Starts the knock-away, during which the base update tests no contact, so such an obstacle
    // costs speed once.
    StageObject::collision(lead);
    playSE("hiba_08");
    float loss = race_rules::contactLoss(speed.speed, status.spiritRevision, spirit);
    race_rules::applyLoss(speed, loss, speed.speed - loss);
    stage->setStageSpeed(speed);
}

// ---- scenery ---------------------------------------------------------------------------------

bool StageDecoration::update(float dt, float step) {
    // The base step rewrites the draw order, so the orders below must be set after it.
    bool lives = StageObject::update(dt, step);
    if (_isExist && _sprite) {
        // At y 200 this gives 900200, well above the 400280 of the base rule. Type 30001 stays
        // under the ordinary objects, and other types keep the base order.
        if (_type == 30000) _sprite->setLocalZOrder(int(_sprite->getPositionY() + 900000));
        if (_type == 30001) _sprite->setLocalZOrder(299999);
    }
    return lives;
}

// Removes the scenery without a knock-away. Contact does not lead here, because this class's
// collision does nothing.
void StageDecoration::deathAction() { releaseSprite(); }
