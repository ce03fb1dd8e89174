// One racer in a race: a member of the player's team, or (as the base of
// RivalCharacter) of a rival team. A racer owns the level-grown copy of its
// card record, whose owned-card copy carries the live stamina and the party
// slot; it borrows its skill (held by the skill manager), its sprites (held by
// the race's layers) and the racers directly in front of and behind it in its
// team's line. The racer with nobody in front leads (place 0).
//
// Once a pass the racer consumes or recovers stamina, moves its body sprite
// behind the racer in front, fills its skill gauge and, for the player's
// team, follows its face icon in the side column; taps and slides on that
// icon fire its skill or change its place.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/Geometry.h"
#include "data/Record.h"
#include "data/master/CharacterParameter.h"
#include "graphics/Sprite.h"
#include "scene/Node.h"

class CharacterParameter;
class CharacterUserParameter;
class CharacterSprite;
class CharacterSweat;
class FaceSprite;
class SkilObject;
class SkilParameter;
class UserCCParameter;
class CharacterCommonParameter;
namespace hz {
class Sprite;
class Touch;
}  // namespace hz

class Character : public hz::Node {
public:
    enum SPRITE_TAG { kRacingTag = 1, kWithdrawnTag = 2, kRivalTag = 3 };
    static constexpr float kLeadBaseY = 380;
    static constexpr int kNewLeadDelay = 60;

    // A racer of the card record (which may be null: a racer without a card
    // runs nowhere and takes no part in any rule).
    static Character* createWithParameter(CharacterParameter* chParam);
    // A stand-alone racer without a card, for trying a sheet out: its body
    // sprite from `image`, with `withFace` its face icon from `faceImage`,
    // its shadow and sweat. Nothing in a race makes one.
    static Character* createTestWithFileName(const std::string& image, const std::string& faceImage, bool withFace);
    bool initTestWithFileName(const std::string& image, const std::string& faceImage, bool withFace);
    bool init() override;
    // Unlinks the racer from its neighbours, so that neither keeps a pointer to it.
    ~Character() override;

    SkilObject* getSkil() const { return _skil; }
    void setSkil(SkilObject* skil) { _skil = skil; }
    CharacterParameter* getChParam() const { return _chParam.get(); }
    void setChParam(CharacterParameter* chParam) { _chParam = chParam; }
    FaceSprite* getFaceSprite() const { return _faceSprite.get(); }
    void setFaceSprite(FaceSprite* face);
    CharacterSprite* getCharacterSprite() const { return _characterSprite.get(); }
    void setCharacterSprite(CharacterSprite* sprite);
    // The links are borrowed; a racer that goes away clears them.
    Character* getFrontCharacter() const { return _frontCharacter; }
    void setFrontCharacter(Character* racer) { _frontCharacter = racer; }
    Character* getBackCharacter() const { return _backCharacter; }
    void setBackCharacter(Character* racer) { _backCharacter = racer; }
    bool getIsExist() const { return _isExist; }
    void setIsExist(bool exist) { _isExist = exist; }
    int getTeamPositionNo() const { return _teamPositionNo; }
    void setTeamPositionNo(int place) { _teamPositionNo = place; }
    int getTeamNo() const { return _teamNo; }
    void setTeamNo(int team) { _teamNo = team; }
    hz::Vec2 getChMBasePosition() const { return _chMBasePosition; }
    void setChMBasePosition(hz::Vec2 base) { _chMBasePosition = base; }
    void setChMBasePosition(float x, float y) { _chMBasePosition = {x, y}; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    hz::Sprite* getCharacterShadow() const { return _characterShadow.get(); }
    void setCharacterShadow(hz::Sprite* shadow) { _characterShadow = shadow; }
    CharacterSweat* getCharacterSweat() const { return _characterSweat.get(); }
    void setCharacterSweat(CharacterSweat* sweat);
    bool getNewReactionFlag() const { return _newReactionFlag; }
    void setNewReactionFlag(bool flag) { _newReactionFlag = flag; }
    const std::string& getCharacterName() const { return _characterName; }
    void setCharacterName(std::string name) { _characterName = std::move(name); }
    bool getIsBond() const { return _isBond; }
    void setIsBond(bool bond) { _isBond = bond; }
    int getLevel() const { return _level; }
    void setLevel(int level) { _level = level; }
    int getChangePositionDelay() const { return _changePositionDelay; }
    void setChangePositionDelay(int passes) { _changePositionDelay = passes; }
    int getGoalAreaFrame() const { return _goalAreaFrame; }
    float getGoalAreaStaminaRate() const { return _goalAreaStaminaRate; }
    int getGoalAreaRole() const { return _goalAreaRole; }

    // The person of the racer's card, 0 without a card record.
    int nameIndex() const;
    // The owned-card copy with the live stamina; null without one.
    CharacterUserParameter* card() const;
    CharacterUserParameter* getCharacterUserParameter() const { return card(); }
    SkilParameter* getSkilParameter() const;
    SkilParameter* getAceSkilParameter() const;
    UserCCParameter* getCCParam() const;
    CharacterCommonParameter* getCommonParam() const;
    // Adds to the live stamina, no higher than its maximum.
    void recoverStamina(float amount);
    // Sets the live stamina to its maximum.
    void refillStamina();
    // The live stamina (0 without an owned-card copy).
    float stamina() const;

    // Asks the skill manager for the ace skill (party slot 0) and the skill.
    virtual void entrySkil();
    virtual CharacterSprite* createChSprite(bool fourAnimations);
    void createChShadowSprite();
    void createChSweat();
    void createChFaceSprite();

    // One pass: the goal-area run, stamina, body sprite, face icon, gauge.
    void update(float dt) override;
    virtual void update_goalArea(float dt);
    void update_stamina();
    virtual void update_chSprite(float dt);
    void update_faceSprite(float dt);
    void update_skil(float dt);

    // Per-pass move speed on flat road (0) or off it (1).
    virtual float getMoveSpeed(unsigned climbing);
    float getSuitableRevision(unsigned climbing) const;
    // No stamina left, and not running the goal-area stretch.
    bool isExhausted() const;

    // Place changes in the line; all answer whether anything changed.
    virtual bool changePosition(int place);
    virtual bool changePosition_front(Character* other);
    bool changePosition_back(Character* other);
    void removePosition();
    int getTeamPositionNo(int n, Character* from) const;
    Character* getTeamCharacter(int place);
    bool updateTeamPosition(bool force);
    hz::Vec2 getCharacterPos(int i) const;
    hz::Rect getBoundingBox(float sx, float sy) const;
    void setCallBack_teamPositionChange(std::function<void()> callback) { _teamPositionChange = std::move(callback); }

    virtual void setIsGoalAreaRendition(bool on);
    bool isGoalAreaRendition() const { return _isGoalAreaRendition; }

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onPause();
    void onResume();
    // The face icon's gesture: 0 a tap, 1 a slide lifted at `point`.
    void faceGesture(int kind, hz::Vec2 point);
    // Forgets the sprites and the card record (once; the destructor has
    // nothing left to release then).
    virtual void releaseObj();

    std::string describeClass() const override { return "Character"; }

protected:
    void shiftHistory();

    SkilObject* _skil = nullptr;
    hz::Handle<CharacterParameter> _chParam;
    hz::Handle<FaceSprite> _faceSprite;
    hz::Handle<CharacterSprite> _characterSprite;
    Character* _frontCharacter = nullptr;
    Character* _backCharacter = nullptr;
    bool _isExist = true;
    int _teamPositionNo = -1;
    int _teamNo = -1;
    hz::Vec2 _chMBasePosition{160, kLeadBaseY};
    std::array<hz::Vec2, 6> _positionHistory{};
    std::string _characterName;
    std::function<void()> _teamPositionChange;
    int _tag = kRacingTag;
    hz::Handle<hz::Sprite> _characterShadow;
    hz::Handle<CharacterSweat> _characterSweat;
    bool _newReactionFlag = false;
    bool _isBond = true;
    int _level = 1;
    int _goalAreaFrame = 0;
    float _goalAreaStaminaRate = 0;
    int _goalAreaRole = 0;
    bool _isGoalAreaRendition = false;
    int _changePositionDelay = 0;
};
