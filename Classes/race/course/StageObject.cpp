// (Being built: objects wait for ever and draw nothing until this lands.)
#include "race/course/StageObject.h"

#include "graphics/Sprite.h"

StageObject* StageObject::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize,
                                            hz::Size boxSize, int type) {
    StageObject* object = hz::create<StageObject>();
    if (object && !object->initWithParam(name, dropPos, objSize, boxSize, type)) return nullptr;
    return object;
}
bool StageObject::init() { return true; }
bool StageObject::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                int type) {
    _fileName = name;
    _dropPos = dropPos;
    _objSize = objSize;
    _boxSize = boxSize;
    _type = type;
    return true;
}
StageObject::~StageObject() = default;
void StageObject::setObjSprite(hz::Sprite* sprite) { _sprite = sprite; }
hz::Sprite* StageObject::createObjectSprite() { return nullptr; }
hz::Sprite* StageObject::createAnimeObjectSprite() { return nullptr; }
bool StageObject::update(float, float) { return false; }
hz::Rect StageObject::getBoundingBox() const { return {}; }
void StageObject::collision(Character*) {}
void StageObject::deathAction() {}
void StageObject::releaseSprite() { _sprite = nullptr; }

#define HZ_OBJECT_CREATE(Class)                                                                                    \
    Class* Class::createStageObject(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize, \
                                    int type) {                                                                    \
        Class* object = hz::create<Class>();                                                                       \
        if (object && !object->initWithParam(name, dropPos, objSize, boxSize, type)) return nullptr;               \
        return object;                                                                                             \
    }
HZ_OBJECT_CREATE(StageItem)
HZ_OBJECT_CREATE(StageBarricade)
HZ_OBJECT_CREATE(StageDecoration)
bool StageItem::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize, int type) {
    return StageObject::initWithParam(name, dropPos, objSize, boxSize, type);
}
hz::Sprite* StageItem::createObjectSprite() { return nullptr; }
bool StageItem::update(float dt, float step) { return StageObject::update(dt, step); }
void StageItem::collision(Character*) {}
void StageItem::deathAction() {}
bool StageBarricade::initWithParam(const std::string& name, hz::Vec2 dropPos, hz::Size objSize, hz::Size boxSize,
                                   int type) {
    return StageObject::initWithParam(name, dropPos, objSize, boxSize, type);
}
bool StageBarricade::update(float dt, float step) { return StageObject::update(dt, step); }
void StageBarricade::collision(Character*) {}
bool StageDecoration::update(float dt, float step) { return StageObject::update(dt, step); }
void StageDecoration::deathAction() {}
