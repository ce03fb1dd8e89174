/*
 * Cuts frame animations out of texture sheets, shares them through the AnimationCache under built
 * names and loops them on the sprites that show a racer. The createWith functions make an object,
 * run its init and give null when that fails. After that the owner pushes positions, stamina and
 * speed in through the update calls that take them, while the scheduled update(float) of the body
 * and the face icon only renews the drawing order. Touches go to the face icon, which shows the
 * press on the manager's selected-face sprite and reports the lift through its callback.
 */
#include "race/racers/RacerSprites.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "animation/ActionGroups.h"
#include "animation/Actions.h"
#include "animation/Animate.h"
#include "animation/Animation.h"
#include "animation/AnimationCache.h"
#include "graphics/SpriteFrame.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "input/TouchDispatcher.h"
#include "race/racers/CharacterManager.h"
#include "ui/AudioManager.h"
#include "ui/ScreenParts.h"

namespace {

constexpr float kFrameSeconds = 0.1f;
constexpr float kBodyWidth = 80;
constexpr int kBodyTag = 1;
// The same limits as CharacterManager::kSteerLeft and kSteerRight, held here as a second copy;
// change both together.
constexpr float kSteerLeft = 97, kSteerRight = 222;
constexpr int kBodyOrderBase = 400568;
// So far above kBodyOrderBase that an icon sorts over a body under the same parent, whatever their
// heights on the screen.
constexpr int kFaceOrderBase = 800568;

constexpr const char* kSweatSheet = "eff/eff_01.png";
constexpr float kSweatCell = 128;
constexpr int kSweatTag = 8;

constexpr const char* kStatusSheet = "system/win_sta_01.png";
constexpr hz::Rect kFaceCut{0, 0, 160, 128};
constexpr hz::Rect kStaminaBack{0, 0, 16, 96};
constexpr hz::Rect kStaminaFront{24, 0, 16, 96};
constexpr int kFacePartOrder = 801000;
constexpr const char* kSkilMarkSheet = "hz_sys_07.png";
constexpr const char* kSkilMarkAnimation = "SKIL_EB_ANIM";
constexpr hz::Rect kSpeedBack{360, 224, 152, 64};
constexpr hz::Rect kSpeedFront{360, 64, 152, 64};
// Has to equal the width of kSpeedFront: SpeedMeter::update cuts the front bar to a share of it
// and compares against it to tell a full bar.
constexpr float kSpeedBarWidth = 152;
constexpr hz::Color3B kGrey{128, 128, 128};

// The run of `id` from the sheet: four frames of one row.
hz::Animation* runAnimation(hz::Texture* sheet, unsigned chID, int id, int row) {
    // The number is padded with spaces to four places, so racer 12 with id 3 gives "CH_RUN_
    // 12_3". initWithFileName and changeAnimation build the same name for their lookups, so the
    // format must stay alike in all three.
    const std::string name = fmt::format("CH_RUN_{:4d}_{}", chID, id);
    return hz::AnimationCache::get().getOrBuildAnimation(name, [&]() -> hz::Animation* {
        if (!sheet) return nullptr;
        float w = float(sheet->getPixelsWide()) / 4;
        // A sheet up to 256 pixels high counts as two rows, a taller one as four: heights of 256
        // and 512 both give frames 128 high.
        float h = float(sheet->getPixelsHigh()) / (sheet->getPixelsHigh() <= 256 ? 2.0f : 4.0f);
        std::vector<hz::Rect> frames;
        for (int column = 0; column < 4; ++column) frames.emplace_back(float(column) * w, float(row) * h, w, h);
        return hz::Animation::createWithRects(sheet, frames, kFrameSeconds);
    });
}

// The tag lets changeAnimation stop this loop without stopping other actions on the sprite.
// Callers check the animation for null first.
hz::Action* loopForever(hz::Animation* animation) {
    hz::Action* loop = hz::RepeatForever::create(hz::Animate::create(animation));
    loop->setTag(CharacterSprite::kRunActionTag);
    return loop;
}

}  // namespace

// ---- the body -----------------------------------------------------------------------

CharacterSprite* CharacterSprite::createWithFileName(const std::string& image, unsigned chID, bool fourAnimations) {
    CharacterSprite* sprite = hz::create<CharacterSprite>();
    if (sprite && !sprite->initWithFileName(image, chID, fourAnimations)) return nullptr;
    return sprite;
}

// Returns true even when the sheet did not load; the sprite then may have no frame, but its
// position, tag and scheduled update are still set.
bool CharacterSprite::initWithFileName(const std::string& image, unsigned chID, bool fourAnimations) {
    _chID = chID;
    hz::Texture* sheet = loadImage(image);
    float frameWidth = sheet ? float(sheet->getPixelsWide()) / 4 : 0;
    if (fourAnimations) {
        // Ids 3, 1, 2 and 4 from rows 2, 0, 1 and 3.
        for (int id : {3, 1, 2, 4}) runAnimation(sheet, chID, id, id - 1);
    } else {
        runAnimation(sheet, chID, kNormalRun, 0);
    }
    if (hz::Animation* run = hz::AnimationCache::get().getAnimation(fmt::format("CH_RUN_{:4d}_{}", chID, kNormalRun))) {
        setSpriteFrame(run->getFrames().front());
        runAction(loopForever(run));
    }
    _animID = kNormalRun;
    setPosition(160, 284);
    // Brings frames of any size to a body 80 wide: a sheet 512 wide has frames of 128, so the
    // scale is 0.625. The test avoids dividing by zero when there is no sheet.
    if (frameWidth > 0) setScale(kBodyWidth / frameWidth);
    setTag(kBodyTag);
    setCullingEnabled(false);
    scheduleUpdate();
    return true;
}

// Returns true only when the run really changed. An id with no cached animation leaves the current
// loop going, because the lookup comes before the stop.
bool CharacterSprite::changeAnimation(int id) {
    if (id == _animID) return false;
    hz::Animation* run = hz::AnimationCache::get().getAnimation(fmt::format("CH_RUN_{:4d}_{}", _chID, id));
    if (!run) return false;
    stopActionByTag(kRunActionTag);
    runAction(loopForever(run));
    _animID = id;
    return true;
}

// Moves one step towards base plus the racer's place in the team, or jumps there when immediate is
// set. Called repeatedly, it closes the gap by at most _baseMoveSpeed on each axis.
void CharacterSprite::update_position(hz::Vec2 base, bool immediate) {
    hz::Vec2 target = base + _teamRelativePos;
    hz::Vec2 at = getPosition();
    if (at == target) return;
    if (immediate) {
        setPosition(target);
        return;
    }
    auto approach = [](float from, float to, float limit) {
        // The gap is cut to whole units, so a rest below one moves nothing. With a limit of 8,
        // going from 160 to 171 gives 168 and then 171.
        float gap = float(int(to - from));
        return from + std::clamp(gap, -limit, limit);
    };
    // Only this gradual path holds x between the steering limits: a target of 240 stops at 222.
    float x = std::clamp(approach(at.x, target.x, _baseMoveSpeed.x), kSteerLeft, kSteerRight);
    setPosition(x, approach(at.y, target.y, _baseMoveSpeed.y));
}

void CharacterSprite::update(float) {
    // A smaller y gives a larger order, so the lower racer is drawn in front: y 284 gives 400284
    // and y 200 gives 400368.
    int order = int(float(kBodyOrderBase) - getPositionY());
    if (order != getLocalZOrder()) setLocalZOrder(order);
}

// ---- the sweat ----------------------------------------------------------------------

CharacterSweat* CharacterSweat::createWithPosition(hz::Vec2 position, hz::Size size) {
    CharacterSweat* sweat = hz::create<CharacterSweat>();
    if (sweat && !sweat->initWithPosition(position, size)) return nullptr;
    return sweat;
}

bool CharacterSweat::initWithPosition(hz::Vec2 position, hz::Size size) {
    hz::Texture* sheet = loadImage(kSweatSheet);
    // The stages lie bottom up in the sheet: stage 0 is cut from the row at y 256, stage 2 from
    // the row at y 0.
    for (int stage = 0; stage < 3; ++stage) {
        hz::AnimationCache::get().getOrBuildAnimation(fmt::format("EFF_SWEAT_{}", stage), [&]() -> hz::Animation* {
            if (!sheet) return nullptr;
            std::vector<hz::Rect> frames;
            for (int j = 0; j < 3; ++j)
                frames.emplace_back(kSweatCell * float(j), kSweatCell * float(2 - stage), kSweatCell, kSweatCell);
            return hz::Animation::createWithRects(sheet, frames, kFrameSeconds);
        });
    }
    // No stage has the number -1, so the first change is never skipped as a repeat. If it finds no
    // animation, -1 stays and a later call can try again.
    _animID = -1;
    changeAnimation(2);
    setPosition(position);
    setTag(kSweatTag);
    // Stretches the 128 cell to the wanted size on each axis separately; a size of 64 by 96 gives
    // scales of 0.5 and 0.75.
    setScale(size.width / kSweatCell, size.height / kSweatCell);
    setCullingEnabled(false);
    return true;
}

bool CharacterSweat::changeAnimation(int stage) {
    if (stage == _animID) return false;
    hz::Animation* frames = hz::AnimationCache::get().getAnimation(fmt::format("EFF_SWEAT_{}", stage));
    if (!frames) return false;
    stopActionByTag(CharacterSprite::kRunActionTag);
    setSpriteFrame(frames->getFrames().front());
    runAction(loopForever(frames));
    _animID = stage;
    return true;
}

// ---- the face icon --------------------------------------------------------------------

FaceSprite* FaceSprite::createWithFileName(const std::string& faceImage, bool withStamina) {
    FaceSprite* face = hz::create<FaceSprite>();
    if (face && !face->initWithFileName(faceImage, withStamina)) return nullptr;
    return face;
}

bool FaceSprite::initWithFileName(const std::string& faceImage, bool withStamina) {
    hz::Texture* picture = loadImage(faceImage);
    setTexture(picture);
    setTextureRect(kFaceCut);
    setScale(0.5f);
    // Lets the grey set on a press or by disableFaceOperation reach the gauge and the mark as
    // well.
    setCascadeColorEnabled(true);

    // The glow is the face picture laid over itself with additive blending, fading in and out in a
    // cycle of 2.2 seconds. Its anchor at the corner makes it cover the icon exactly. It starts
    // hidden and paused until enableSkilEffect.
    _skilEffect = hz::Sprite::createWithTexture(picture, kFaceCut);
    _skilEffect->setAnchorPoint({0, 0});
    _skilEffect->setBlendMode(hz::BlendMode::Additive);
    _skilEffect->setOpacity(0);
    _skilEffect->runAction(hz::RepeatForever::create(
        hz::Sequence::create({hz::FadeIn::create(0.8f), hz::DelayTime::create(0.6f), hz::FadeOut::create(0.8f)})));
    _skilEffect->setVisible(false);
    addChild(_skilEffect);
    _skilEffect->pause();

    _isStaminaGeji = withStamina;
    if (withStamina) {
        // The pairs point at the handle fields themselves, so the loop fills _staminaBack and
        // _staminaFront. Both bars are anchored at the bottom, which makes the front one shrink
        // downwards when its height is scaled.
        for (auto [bar, cut] : {std::pair{&_staminaBack, kStaminaBack}, std::pair{&_staminaFront, kStaminaFront}}) {
            *bar = createPicture(kStatusSheet, cut);
            (*bar)->setScale(1.0f, 0.8f);
            (*bar)->setAnchorPoint({0.5f, 0});
            (*bar)->setPosition(105, 40);
            addChild(*bar, kFacePartOrder);
        }
    }
    hz::Animation* mark = hz::AnimationCache::get().getOrBuildAnimation(kSkilMarkAnimation, []() -> hz::Animation* {
        hz::Texture* sheet = hz::TextureCache::get().addImage(kSkilMarkSheet);
        if (!sheet) return nullptr;
        std::vector<hz::Rect> frames;
        for (int i = 0; i < 3; ++i) frames.emplace_back(272.0f + 64.0f * float(i), 440, 64, 64);
        return hz::Animation::createWithRects(sheet, frames, kFrameSeconds);
    });
    _skilEnableMark = hz::Sprite::create();
    if (mark) {
        _skilEnableMark->setSpriteFrame(mark->getFrames().front());
        _skilEnableMark->runAction(hz::RepeatForever::create(hz::Animate::create(mark)));
    }
    _skilEnableMark->setPosition(32, getContentSize().height - 34);
    _skilEnableMark->setScale(0.5f);
    _skilEnableMark->setVisible(false);
    addChild(_skilEnableMark, kFacePartOrder);
    _skilEnableMark->pause();
    scheduleUpdate();
    return true;
}

void FaceSprite::update(float) {
    int order = int(float(kFaceOrderBase) - getPositionY());
    if (order != getLocalZOrder()) setLocalZOrder(order);
}

// Walks at most 16 units per axis in one call and sets the position once at the end. From x 0 to
// 20.5, the first call reaches 16 and the second lands on 20.5, since the last step is shortened.
void FaceSprite::update_position() {
    hz::Vec2 at = getPosition();
    for (int step = 0; step < 16 && at != _diffPos; ++step) {
        if (at.x != _diffPos.x) at.x += std::clamp(_diffPos.x - at.x, -1.0f, 1.0f);
        if (at.y != _diffPos.y) at.y += std::clamp(_diffPos.y - at.y, -1.0f, 1.0f);
    }
    if (at != getPosition()) setPosition(at);
}

void FaceSprite::update_staminaGaji(float stamina, float maximum) {
    if (!_isStaminaGeji || !_staminaFront) return;
    unsigned point = unsigned(std::max(0.0f, stamina));
    unsigned most = unsigned(std::max(0.0f, maximum));
    // Compares whole points only: a fall from 57.9 to 57.2 leaves the bar alone.
    if (point == _staminaPoint && most == _staminaMax) return;
    _staminaPoint = point;
    _staminaMax = most;
    // 0.8 is the full height given in initWithFileName, so 50 of 200 gives 0.2. A maximum below
    // one counts as zero and empties the bar without dividing.
    _staminaFront->setScaleY(most > 0 ? 0.8f * stamina / maximum : 0.0f);
}

bool FaceSprite::isSkilEffectShown() const { return _skilEffect && _skilEffect->isVisible(); }

void FaceSprite::enableSkilEffect() {
    // The glow's visibility stands for the state of both parts, so they must be shown and hidden
    // together.
    if (!_skilEffect || _skilEffect->isVisible()) return;
    for (hz::Sprite* part : {_skilEffect.get(), _skilEnableMark.get()}) {
        part->resume();
        part->setVisible(true);
    }
}

void FaceSprite::disableSkilEffect() {
    if (!_skilEffect || !_skilEffect->isVisible()) return;
    for (hz::Sprite* part : {_skilEffect.get(), _skilEnableMark.get()}) {
        part->pause();
        part->setVisible(false);
    }
}

// Also drops a press in progress: onTouchEnded then returns before it reaches the callback.
void FaceSprite::disableFaceOperation() {
    _isBeganTouth = false;
    setColor(kGrey);
}

void FaceSprite::enableFaceOperation() { setColor(hz::Color3B::kWhite); }

// Takes the position as the icon's centre. A 160 by 128 cut at scale 0.5 placed at (302.5, 105.5)
// gives a corner at (262.5, 73.5) and a size of 80 by 64.
hz::Rect FaceSprite::getRect() const {
    float w = getContentSize().width * getScaleX(), h = getContentSize().height * getScaleY();
    return {getPositionX() - w / 2, getPositionY() - h / 2, w, h};
}

// Returns true when the press lies on this icon. Without a manager or a marker the icon still
// greys and takes the press, but there is no sound. FaceSprite does not hide the marker again.
bool FaceSprite::onTouchBegan(hz::Touch* touch) {
    _isBeganTouth = isTouth(touch->getLocation());
    if (!_isBeganTouth) return false;
    setColor(kGrey);
    CharacterManager* team = CharacterManager::peekInstance();
    if (hz::Sprite* marker = team ? team->getSelectedFace() : nullptr) {
        AudioManager::getInstance()->playSE("hiba_05", false, 1.0f, 0.0f, 1.0f);
        marker->setTexture(getTexture());
        marker->setTextureRect(getTextureRect());
        marker->setScale(getScaleX(), getScaleY());
        marker->setPosition(getPosition());
        marker->setVisible(true);
    }
    return true;
}

// Lifting on the icon counts as a tap, lifting elsewhere as a slide. Flag and colour are reset
// before the callback runs, and the callback is called through a copy so that it may replace
// _touchCallback meanwhile.
void FaceSprite::onTouchEnded(hz::Touch* touch) {
    if (!_isBeganTouth) return;
    _isBeganTouth = false;
    const hz::Vec2 lifted = touch->getLocation();
    int kind = isTouth(lifted) ? kTap : kSlide;
    setColor(hz::Color3B::kWhite);
    // The callback may change the line, and with it this icon's racer.
    if (TouchCallback callback = _touchCallback) callback(kind, lifted, this);
}

// ---- the speed bar --------------------------------------------------------------------

SpeedMeter* SpeedMeter::create() { return hz::create<SpeedMeter>(); }

bool SpeedMeter::init() {
    if (!Layer::init()) return false;
    _back = createPicture(kStatusSheet, kSpeedBack);
    _front = createPicture(kStatusSheet, kSpeedFront);
    for (hz::Sprite* bar : {_back.get(), _front.get()}) {
        bar->setScale(0.5f);
        // Anchored at the left edge, so a narrower cut shortens the bar from the right.
        bar->setAnchorPoint({0, 0.5f});
        bar->setVisible(false);
        addChild(bar);
    }
    return true;
}

void SpeedMeter::update(hz::Vec2 position, float speed, float maximum) {
    if (!_back || !_front) return;
    // Visibility is tested too, because the front bar starts at its whole width while still
    // hidden. When full speed is already shown, the call changes nothing, position included.
    bool full = _front->getTextureRect().size.width >= kSpeedBarWidth && _front->isVisible();
    if (speed >= maximum && full) return;
    // Half of the bar's shown width, 152 times 0.5, is 38, which centres it on position.
    hz::Vec2 at(position.x - 38, position.y + 40);
    for (hz::Sprite* bar : {_back.get(), _front.get()}) {
        bar->setVisible(true);
        bar->setPosition(at);
    }
    // Speed 30 of 60 gives a cut 76 wide; speeds above the maximum stay at 152, and a maximum of
    // zero gives an empty bar.
    float width = maximum > 0 ? std::min(kSpeedBarWidth, kSpeedBarWidth * speed / maximum) : 0.0f;
    _front->setTextureRect({kSpeedFront.origin.x, kSpeedFront.origin.y, width, kSpeedFront.size.height});
}
