// The visible parts of a racer: the body sprite running a frame animation
// cut from the card's sheet (CharacterSprite), the sweat over an exhausted
// lead (CharacterSweat), the face icon in the side column with its stamina
// gauge, skill-ready glow and mark and its touch handling (FaceSprite), and
// the small speed bar above the lead (SpeedMeter). Racer sprites and face
// icons sort their own drawing order by height every frame.
#pragma once

#include <functional>
#include <string>

#include "core/Geometry.h"
#include "graphics/Sprite.h"
#include "scene/Scene.h"

namespace hz {
class Touch;
}

// The scheduled update only sorts the drawing order; the owner has to call update_position to move
// the body.
class CharacterSprite : public hz::Sprite {
public:
    static constexpr int kRunActionTag = 100;
    // The values are part of the cached animation's name. With four animations, id n is cut from
    // row n - 1; otherwise just kNormalRun is cut, from row 0.
    enum { kSlowRun = 1, kFastRun = 2, kNormalRun = 3, kGoalRun = 4 };

    static CharacterSprite* createWithFileName(const std::string& image, unsigned chID, bool fourAnimations);
    bool initWithFileName(const std::string& image, unsigned chID, bool fourAnimations);

    bool changeAnimation(int id);
    // Restores the starting step limits after setBaseMoveSpeed.
    void resetBaseMoveSpeed() { _baseMoveSpeed = {8, 4}; }
    void update_position(hz::Vec2 base, bool immediate);
    void update(float dt) override;

    hz::Vec2 getTeamRelativePos() const { return _teamRelativePos; }
    void setTeamRelativePos(hz::Vec2 pos) { _teamRelativePos = pos; }
    unsigned getChID() const { return _chID; }
    int getAnimID() const { return _animID; }
    hz::Vec2 getBaseMoveSpeed() const { return _baseMoveSpeed; }
    // The largest step per axis in one gradual update_position call. Both parts must be zero or
    // more, since they serve as the bounds of std::clamp; zero holds that axis still.
    void setBaseMoveSpeed(hz::Vec2 speed) { _baseMoveSpeed = speed; }
    std::string describeClass() const override { return "CharacterSprite"; }

private:
    hz::Vec2 _teamRelativePos;
    unsigned _chID = 0;
    int _animID = 0;
    hz::Vec2 _baseMoveSpeed{8, 4};
};

// Its stages 0 to 2 share the cache names "EFF_SWEAT_0" to "EFF_SWEAT_2", so every sweat sprite
// uses the same animations. It starts at stage 2.
class CharacterSweat : public hz::Sprite {
public:
    static CharacterSweat* createWithPosition(hz::Vec2 position, hz::Size size);
    bool initWithPosition(hz::Vec2 position, hz::Size size);
    bool changeAnimation(int stage);
    int getAnimID() const { return _animID; }
    std::string describeClass() const override { return "CharacterSweat"; }

private:
    int _animID = 0;
};

// The owner passes touches in, sets the target with setDiffPos and calls update_position until the
// icon arrives. A press is remembered between onTouchBegan and onTouchEnded, so a lift without a
// press on this icon is ignored.
class FaceSprite : public hz::Sprite {
public:
    enum FaceTapMode { kTap = 0, kSlide = 1 };
    using TouchCallback = std::function<void(int kind, hz::Vec2 point, FaceSprite* icon)>;

    static FaceSprite* createWithFileName(const std::string& faceImage, bool withStamina);
    bool initWithFileName(const std::string& faceImage, bool withStamina);

    void setTouchCallBack(TouchCallback callback) { _touchCallback = std::move(callback); }
    void update_position();
    void update_staminaGaji(float stamina, float maximum);
    void enableSkilEffect();
    void disableSkilEffect();
    void enableFaceOperation();
    void disableFaceOperation();
    hz::Rect getRect() const;
    bool isTouth(hz::Vec2 point) const { return getRect().contains(point); }
    bool onTouchBegan(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void update(float dt) override;

    hz::Vec2 getDiffPos() const { return _diffPos; }
    // Despite the name this is the target position itself, not an offset from the current one.
    void setDiffPos(hz::Vec2 pos) { _diffPos = pos; }
    bool isSkilEffectShown() const;
    hz::Sprite* getSkilEffect() const { return _skilEffect.get(); }
    // Null when the icon was made without stamina, as is the back bar.
    hz::Sprite* getStaminaGejiFront() const { return _staminaFront.get(); }
    hz::Sprite* getStaminaGejiBack() const { return _staminaBack.get(); }
    bool getIsStaminaGeji() const { return _isStaminaGeji; }
    // The stamina and maximum the gauge shows now.
    unsigned getStaminaGeji_point() const { return _staminaPoint; }
    // Changes only the remembered value, not the bar. The next update_staminaGaji redraws if its
    // whole points differ from the remembered pair, and skips drawing if both match.
    void setStaminaGeji_point(unsigned point) { _staminaPoint = point; }
    unsigned getStaminaGeji_max() const { return _staminaMax; }
    void setStaminaGeji_max(unsigned most) { _staminaMax = most; }
    bool getIsBeganTouth() const { return _isBeganTouth; }
    hz::Sprite* getSkilEnableMark() const { return _skilEnableMark.get(); }
    std::string describeClass() const override { return "FaceSprite"; }

private:
    hz::Handle<hz::Sprite> _skilEffect;
    hz::Handle<hz::Sprite> _staminaFront;
    hz::Handle<hz::Sprite> _staminaBack;
    bool _isStaminaGeji = false;
    unsigned _staminaPoint = 0;
    unsigned _staminaMax = 0;
    // True from a press on this icon until the lift or disableFaceOperation.
    bool _isBeganTouth = false;
    hz::Vec2 _diffPos;
    hz::Handle<hz::Sprite> _skilEnableMark;
    TouchCallback _touchCallback;
};

// Both bars stay hidden until the first update call, which shows and places them.
class SpeedMeter : public hz::Layer {
public:
    static SpeedMeter* create();
    bool init() override;
    // Takes other arguments than the scheduled update(float) of the sprites and overrides nothing,
    // so the owner must call it with the lead's position and speed.
    void update(hz::Vec2 position, float speed, float maximum);
    int getTimer() const { return _timer; }
    // Just stored for the caller; the meter's own code does not count it or act on it.
    void setTimer(int timer) { _timer = timer; }
    std::string describeClass() const override { return "SpeedMeter"; }

private:
    hz::Handle<hz::Sprite> _back;
    hz::Handle<hz::Sprite> _front;
    int _timer = 0;
};
