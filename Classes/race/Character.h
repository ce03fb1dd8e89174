// One racer in a race: a member of the player's team, or a rival. A racer
// owns the level-grown copy of its card record, whose owned-card copy
// carries the live stamina, and is linked to the racers directly in front of
// and behind it in its team's line; the racer with nobody in front leads.
#pragma once

#include "data/Record.h"
#include "scene/Node.h"

class CharacterParameter;
class CharacterUserParameter;

class Character : public hz::Node {
public:
    static Character* createWithParameter(CharacterParameter* chParam);
    bool init(CharacterParameter* chParam);
    // Unlinks the racer from its neighbours, so that neither keeps a pointer to it.
    ~Character() override;

    CharacterParameter* getChParam() const { return _chParam.get(); }
    void setChParam(CharacterParameter* chParam) { _chParam = chParam; }
    // The links are borrowed; a racer that goes away clears them.
    Character* getFrontCharacter() const { return _frontCharacter; }
    void setFrontCharacter(Character* racer) { _frontCharacter = racer; }
    Character* getBackCharacter() const { return _backCharacter; }
    void setBackCharacter(Character* racer) { _backCharacter = racer; }

    // The person of the racer's card, 0 without a card record.
    int nameIndex() const;
    // The owned-card copy with the live stamina; null without one.
    CharacterUserParameter* card() const;
    // Adds to the live stamina, no higher than its maximum.
    void recoverStamina(float amount);

    std::string describeClass() const override { return "Character"; }

private:
    hz::Handle<CharacterParameter> _chParam;
    Character* _frontCharacter = nullptr;
    Character* _backCharacter = nullptr;
};
