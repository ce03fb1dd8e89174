/*
 * Reads a skill row into a record and duplicates such a record. Both ways go through create and
 * the setters, so a copy can be changed without touching the record it came from.
 */
#include "data/master/SkilParameter.h"

SkilParameter* SkilParameter::parseJson(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    SkilParameter* skil = create();
    skil->setSkilID(in.integer("id"));
    skil->setName(in.text("name"));
    skil->setExplanation(in.text("explanation"));
    skil->setEfficacyType(in.integer("efficacy_type"));
    skil->setEfficacyRange(in.integer("efficacy_range"));
    skil->setMotionConditionNo(in.integer("motion_condition_no"));
    skil->setStaminaConsumption(in.integer("stamina_consumption") != 0);
    skil->setMotionTime(in.integer("motion_time"));
    skil->setValue(in.decimal("value"));
    skil->setNecessaryDistance(static_cast<float>(in.integer("necessary_distance")));
    return in.complete() ? skil : nullptr;
}

// The fields are carried over one by one, so a field added to the class needs a line here as well
// as in parseJson; without it the copy would keep that field's initial value.
SkilParameter* SkilParameter::DCopy() const {
    SkilParameter* copy = create();
    copy->setSkilID(getSkilID());
    copy->setName(getName());
    copy->setExplanation(getExplanation());
    copy->setEfficacyType(getEfficacyType());
    copy->setEfficacyRange(getEfficacyRange());
    copy->setMotionConditionNo(getMotionConditionNo());
    copy->setStaminaConsumption(getStaminaConsumption());
    copy->setMotionTime(getMotionTime());
    copy->setValue(getValue());
    copy->setNecessaryDistance(getNecessaryDistance());
    return copy;
}
