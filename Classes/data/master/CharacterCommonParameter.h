// The master record of one person, shared by all of that person's cards: one
// row of "json/datas/json_character_common_datas.json", keyed by the name
// index that the cards hold.
#pragma once

#include <string>

#include "data/Record.h"

class CharacterCommonParameter : public hz::Object {
public:
    static CharacterCommonParameter* create() { return hz::create<CharacterCommonParameter>(); }
    // Null for an empty row or one that lacks a key.
    static CharacterCommonParameter* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(std::string, ChName)
    // The person's face icon in a race.
    HZ_FIELD(std::string, ReceIconName)
    // The item spent to raise the skill level of this person's cards.
    HZ_FIELD(int, SkilUpItemID)
    HZ_FIELD(bool, SpReactionAnimFlag)
    HZ_FIELD(int, SpReactionConditionType)
    HZ_FIELD(int, SpReactionTgtID)

    virtual bool init() { return true; }
};
