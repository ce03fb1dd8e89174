// The master record of one reaction, a speech balloon of the lead racer:
// one row of "json/datas/json_reaction_datas.json".
#pragma once

#include <string>

#include "data/Record.h"

class ReactionInfo : public hz::Object {
public:
    static ReactionInfo* create() { return hz::create<ReactionInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static ReactionInfo* parseMapData(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(std::string, ReactionName)
    HZ_FIELD(std::string, Explanation)
    HZ_FIELD(bool, PictureBookOpen)
    // Seconds the balloon shows.
    HZ_FIELD(int, DrawTime)
    HZ_FIELD(int, SerifImgIndex)
    HZ_FIELD(int, Incidence)
    // 1, 2 or 3 (the special reaction).
    HZ_FIELD(int, ReactionType)

    virtual bool init() { return true; }
    // The balloon's cell in the reaction image.
    hz::Rect getSrc() const { return {static_cast<float>(getSerifImgIndex() * 64), 0, 64, 256}; }
};
