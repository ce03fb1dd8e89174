/*
 * Creates a racer around its card record, passes stamina changes on to the owned-card copy, and
 * cuts the links to its neighbours when it is destroyed. Without a record the lookups fall back to
 * 0 or null.
 */
#include "race/Character.h"

#include <algorithm>

#include "data/master/CharacterParameter.h"
#include "data/player/CharacterUserParameter.h"

Character* Character::createWithParameter(CharacterParameter* chParam) { return hz::create<Character>(chParam); }

bool Character::init(CharacterParameter* chParam) {
    if (!Node::init()) return false;
    _chParam = chParam;
    return true;
}

Character::~Character() {
    // A neighbour is changed only if it still points back here, so one already relinked to another
    // racer keeps its new link.
    if (_frontCharacter && _frontCharacter->_backCharacter == this) _frontCharacter->_backCharacter = nullptr;
    if (_backCharacter && _backCharacter->_frontCharacter == this) _backCharacter->_frontCharacter = nullptr;
}

int Character::nameIndex() const { return _chParam ? int(_chParam->getNameIndex()) : 0; }

CharacterUserParameter* Character::card() const { return _chParam ? _chParam->getUserChParameter() : nullptr; }

void Character::recoverStamina(float amount) {
    CharacterUserParameter* owned = card();
    if (!owned) return;
    owned->setDrawStamina(std::min(owned->getDrawStaminaMax(), owned->getDrawStamina() + amount));
}
