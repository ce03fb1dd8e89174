/*
 * Fills card records from rows, finds their face icons on the sheets and duplicates them. Parsing
 * and DCopy each list the data fields by hand, so a new field has to be added in both places.
 */
#include "data/master/CharacterParameter.h"

#include "data/player/CharacterUserParameter.h"

// Defined here, where the include above makes CharacterUserParameter a complete type; the header
// only declares the class that the handle refers to.
CharacterParameter::CharacterParameter() = default;
CharacterParameter::~CharacterParameter() = default;

CharacterUserParameter* CharacterParameter::getUserChParameter() const { return mUserChParameter; }
void CharacterParameter::setUserChParameter(CharacterUserParameter* card) { mUserChParameter = card; }

CharacterParameter* CharacterParameter::parseMapData(const JsonRow& row) {
    if (row.empty()) return nullptr;
    RowFields in(row);
    CharacterParameter* card = create();
    card->setCh_ID(in.unsignedInteger("id"));
    card->setNameIndex(in.unsignedInteger("name_index"));
    card->setImgName(in.text("img_name"));
    card->setStandImgName(in.text("stand_img_name"));
    card->setFaceImgName(in.text("face_img_name"));
    card->setFaceImgIndex(in.integer("face_img_index"));
    card->setHomeFaceImgName(in.text("face_home_img_name"));
    card->setKtinImgName(in.text("ktin_img_name"));
    card->setSchoolIndex(in.unsignedInteger("school_index"));
    card->setRare(in.integer("rare"));
    card->setCost(in.integer("cost"));
    card->setSuitableNo(in.integer("suitable_no"));
    card->setAceSkilIndex(in.integer("ace_skil_index"));
    card->setSkilIndex(in.integer("skil_index"));
    // One key sets both the stamina and its ceiling.
    card->setStamina(in.unsignedInteger("stamina"));
    card->setStaminaMax(card->getStamina());
    card->setSprint(in.unsignedInteger("sprint"));
    card->setClimber(in.unsignedInteger("climber"));
    card->setSpirit(in.unsignedInteger("spirit"));
    // These two are the only numbers read as decimals; the other numeric keys are read as whole
    // numbers.
    card->setAcceleration(in.decimal("acceleration"));
    card->setDeceleration(in.decimal("deceleration"));
    card->setSpStaminaDecTravel(in.integer("sp_stamina_dec_travel"));
    card->setSpStaminaDecAcc(in.integer("sp_stamina_dec_acc"));
    card->setClStaminaDecTravel(in.integer("cl_stamina_dec_travel"));
    card->setClStaminaDecAcc(in.integer("cl_stamina_dec_acc"));
    card->setStaminaRecovery(in.integer("stamina_recovery"));
    card->setHomeSerifJson(in.text("home_serif_json"));
    return in.complete() ? card : nullptr;
}

hz::Rect CharacterParameter::getFaceIconRect() const {
    int index = getFaceImgIndex();
    // The index counts from 0, along a row and then down: 10 gives column 2 and row 1, so the cell
    // starts at (256, 128). The integer division has to happen before the multiplication by 128.
    return {static_cast<float>(index % 8 * 128), static_cast<float>(index / 8 * 128), 128, 128};
}

hz::Rect CharacterParameter::getHomeFaceIconRect() const {
    // Name index 0 names no person: an empty cut, which draws nothing, rather
    // than one far outside the sheet.
    if (getNameIndex() == 0) return {};
    // Name indices start at 1 but cells at 0: name index 9 becomes cell 8, the first of the second
    // row, at (0, 128). The value is unsigned, so without the test above 0 would wrap round to a
    // huge cell number.
    unsigned cell = getNameIndex() - 1;
    return {static_cast<float>(cell % 8 * 128), static_cast<float>(cell / 8 * 128), 128, 128};
}

// Lets a caller change the statistics, for instance to grow a card, without touching the master
// record.
CharacterParameter* CharacterParameter::DCopy() const {
    CharacterParameter* copy = create();
    copy->setCh_ID(getCh_ID());
    copy->setNameIndex(getNameIndex());
    copy->setImgName(getImgName());
    copy->setStandImgName(getStandImgName());
    copy->setFaceImgName(getFaceImgName());
    copy->setFaceImgIndex(getFaceImgIndex());
    copy->setHomeFaceImgName(getHomeFaceImgName());
    copy->setKtinImgName(getKtinImgName());
    copy->setSchoolIndex(getSchoolIndex());
    copy->setRare(getRare());
    copy->setCost(getCost());
    copy->setSuitableNo(getSuitableNo());
    copy->setAceSkilIndex(getAceSkilIndex());
    copy->setSkilIndex(getSkilIndex());
    copy->setStamina(getStamina());
    // Copied from its own field, not from the stamina as in parsing, so a card whose two values
    // have drifted apart keeps both.
    copy->setStaminaMax(getStaminaMax());
    copy->setSprint(getSprint());
    copy->setClimber(getClimber());
    copy->setSpirit(getSpirit());
    copy->setAcceleration(getAcceleration());
    copy->setDeceleration(getDeceleration());
    copy->setSpStaminaDecTravel(getSpStaminaDecTravel());
    copy->setSpStaminaDecAcc(getSpStaminaDecAcc());
    copy->setClStaminaDecTravel(getClStaminaDecTravel());
    copy->setClStaminaDecAcc(getClStaminaDecAcc());
    copy->setStaminaRecovery(getStaminaRecovery());
    copy->setHomeSerifJson(getHomeSerifJson());
    // The owned card, the player record and both skill links are still as create() left them; a
    // caller that needs them sets them on the copy.
    return copy;
}
