// The things the course throws at the lead racer: pick-ups (StageItem),
// obstacles (StageBarricade) and scenery (StageDecoration). Each waits in the
// course's list until the distance passes its drop point, gets its sprite
// there, scrolls with the course and is tested against the lead racer every
// sub-step; it is gone once it scrolls past, is taken or is knocked away.
//
// The type is a five-digit code; its family, (type / 10000) x 10000, picks the
// class: 10000 pick-ups, 20000 obstacles, 30000 scenery.
#pragma once

#include <string>

#include "core/Geometry.h"
#include "core/Object.h"
#include "race/RaceRules.h"

class Character;
namespace hz {
class Sprite;
}

class StageObject : public hz::Object {
public:
    static constexpr int kDrawOrder = 400480;

    static StageObject* createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                          int type);
    virtual bool init();
    virtual bool initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize, int type);
    ~StageObject() override;

    const std::string& getObjFileName() const { return _fileName; }
    hz::Vec2 getDropPos() const { return _dropPos; }
    void setDropPos(hz::Vec2 pos) { _dropPos = pos; }
    hz::Size getObjSize() const { return _objSize; }
    int getObjType() const { return _type; }
    void setObjType(int type) { _type = type; }
    hz::Sprite* getObjSprite() const { return _sprite.get(); }
    void setObjSprite(hz::Sprite* sprite);
    bool getIsExist() const { return _isExist; }
    void setIsExist(bool exist) { _isExist = exist; }
    bool getIsDeathAction() const { return _isDeathAction; }
    hz::Rect getImgSrc() const { return _imgSrc; }
    void setImgSrc(hz::Rect rect) { _imgSrc = rect; }
    int getAnimePattern() const { return _animePattern; }
    void setAnimePattern(int frames) { _animePattern = frames; }
    int getValue() const { return _value; }
    void setValue(int value) { _value = value; }
    hz::Size getBoxSize() const { return _boxSize; }

    // The new sprite (the course adds it to its layer), or null.
    virtual hz::Sprite* createObjectSprite();
    hz::Sprite* createAnimeObjectSprite();
    // One sub-step of `step` points; true while the object lives on screen.
    virtual bool update(float dt, float step);
    hz::Rect getBoundingBox() const;
    virtual void collision(Character* lead);
    virtual void deathAction();
    // The knock-away: a jump aside (the side drawn), a turn and a fade.
    void knockAway(const DrawSource& draw);

protected:
    // Forgets the sprite and gives back its picture once this frame is over.
    void releaseSprite();

    std::string _fileName;
    hz::Vec2 _dropPos;
    hz::Size _objSize;
    int _type = 0;
    hz::Handle<hz::Sprite> _sprite;
    bool _isExist = true;
    bool _isDeathAction = false;
    hz::Size _boxSize;
    hz::Rect _imgSrc;
    int _animePattern = 0;
    int _value = 0;
};

class StageItem : public StageObject {
public:
    static StageItem* createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                        int type);
    bool initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                       int type) override;
    hz::Sprite* createObjectSprite() override;
    bool update(float dt, float step) override;
    void collision(Character* lead) override;
    void deathAction() override;
    hz::Sprite* getItemShadowSprite() const { return _shadow.get(); }
    void setItemShadowSprite(hz::Sprite* shadow) { _shadow = shadow; }
    // The album id a pick-up of the course's album table gives, 0 for none.
    static int drawAlbum(const DrawSource& draw);

private:
    hz::Handle<hz::Sprite> _shadow;
};

class StageBarricade : public StageObject {
public:
    enum WIND_TYPE { kNoWind = 0, kWindLeft = 1, kWindRight = 2 };
    static StageBarricade* createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                             hz::Size boxSize, int type);
    bool initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                       int type) override;
    bool update(float dt, float step) override;
    void collision(Character* lead) override;
    void setWindType(int wind) { _windType = wind; }

private:
    int _windType = kNoWind;
    bool _hitSounded = false;
};

class StageDecoration : public StageObject {
public:
    static StageDecoration* createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                              hz::Size boxSize, int type);
    bool update(float dt, float step) override;
    void collision(Character*) override {}
    void deathAction() override;
};
