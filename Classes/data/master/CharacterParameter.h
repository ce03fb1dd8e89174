// The master record of one card: a person at a rarity, with a school, a party
// cost, racing statistics and two skills; one row of
// "json/datas/json_character_datas.json". The same class holds the copy of a
// card grown to an owned card's level, which is why it links the owned card,
// the person's player record and the skill records.
#pragma once

#include <string>

#include "data/Record.h"
#include "data/master/SkilParameter.h"
#include "data/player/UserCCParameter.h"

class CharacterUserParameter;

class CharacterParameter : public hz::Object {
public:
    static CharacterParameter* create() { return hz::create<CharacterParameter>(); }
    // Null for an empty row (an id the card file lacks) or one that lacks a key.
    static CharacterParameter* parseMapData(const JsonRow& row);

    CharacterParameter();
    ~CharacterParameter() override;

    HZ_FIELD(unsigned, Ch_ID)
    HZ_FIELD(unsigned, NameIndex)
    HZ_FIELD(std::string, ImgName)
    HZ_FIELD(std::string, StandImgName)
    HZ_FIELD(std::string, FaceImgName)
    HZ_FIELD(int, FaceImgIndex)
    HZ_FIELD(std::string, HomeFaceImgName)
    HZ_FIELD(std::string, KtinImgName)
    HZ_FIELD(unsigned, SchoolIndex)
    HZ_FIELD(int, Rare)
    HZ_FIELD(int, Cost)
    // 0 flat, 1 climbing, 2 both.
    HZ_FIELD(int, SuitableNo)
    // 0 or less: none.
    HZ_FIELD(int, AceSkilIndex)
    HZ_FIELD(int, SkilIndex)
    HZ_FIELD(unsigned, Stamina)
    HZ_FIELD(unsigned, StaminaMax)
    HZ_FIELD(unsigned, Sprint)
    HZ_FIELD(unsigned, Climber)
    HZ_FIELD(unsigned, Spirit)
    HZ_FIELD(float, Acceleration)
    HZ_FIELD(float, Deceleration)
    HZ_FIELD(int, SpStaminaDecTravel)
    HZ_FIELD(int, SpStaminaDecAcc)
    HZ_FIELD(int, ClStaminaDecTravel)
    HZ_FIELD(int, ClStaminaDecAcc)
    HZ_FIELD(int, StaminaRecovery)

    // The owned card this copy belongs to. Written out by hand: the owned
    // card links its master in turn, so one of the two headers must take the
    // other as a declaration only.
    virtual CharacterUserParameter* getUserChParameter() const;
    virtual void setUserChParameter(CharacterUserParameter* card);

    HZ_FIELD(std::string, HomeSerifJson)
    HZ_FIELD(UserCCParameter*, UCCParaemter)
    HZ_FIELD(SkilParameter*, SkilParam)
    HZ_FIELD(SkilParameter*, AceSkilParam)

    virtual bool init() { return true; }
    // Changes nothing.
    virtual CharacterParameter* resetStatus() { return this; }

    // The 128 x 128 cell of the face-icon sheet, 8 cells to a row.
    hz::Rect getFaceIconRect() const;
    // The cell of the home face-icon sheet, by name index from 1; empty for 0.
    hz::Rect getHomeFaceIconRect() const;
    // A new record with the 27 data fields copied and no links.
    CharacterParameter* DCopy() const;

private:
    hz::Handle<CharacterUserParameter> mUserChParameter;
};
