// The master record of one skill, active or ace: one row of
// "json/datas/json_skil_datas.json" or "json/datas/json_ace_skil_datas.json".
// The race gives it its effect; an owned card's skill level shortens its
// necessary distance (CharacterUserParameter::getLevelRevSkilParam).
#pragma once

#include <string>

#include "data/Record.h"

class SkilParameter : public hz::Object {
public:
    static SkilParameter* create() { return hz::create<SkilParameter>(); }
    // Null for an empty row or one that lacks a key.
    static SkilParameter* parseJson(const JsonRow& row);

    HZ_FIELD(int, SkilID)
    HZ_FIELD(std::string, Name)
    HZ_FIELD(std::string, Explanation)
    HZ_FIELD(int, EfficacyType)
    HZ_FIELD(int, EfficacyRange)
    HZ_FIELD(int, MotionConditionNo)
    // The row holds an integer; any value but 0 is true.
    HZ_FIELD(bool, StaminaConsumption)
    HZ_FIELD(int, MotionTime)
    HZ_FIELD(float, Value)
    // Gauge units needed to fire: an integer in the file, kept as a float.
    HZ_FIELD(float, NecessaryDistance)

    virtual bool init() { return true; }
    // A new record with all ten fields copied.
    SkilParameter* DCopy() const;
};
