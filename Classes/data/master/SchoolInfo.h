// A school, with its background strip and its emblem: one row of
// "json/names/json_school_names.json". The row also holds the school's "name",
// which the screens read from the row itself.
#pragma once

#include <string>

#include "data/Record.h"

class SchoolInfo : public hz::Object {
public:
    static SchoolInfo* create() { return hz::create<SchoolInfo>(); }
    // Null for an empty row or one that lacks a required key.
    static SchoolInfo* parseMap(const JsonRow& row);

    HZ_FIELD(int, RecordID)
    HZ_FIELD(std::string, BgImgName)
    HZ_FIELD(float, BgImgSrcX)
    HZ_FIELD(std::string, EmblemImgName)
    HZ_FIELD(float, EmblemImgSrcX)
    HZ_FIELD(float, EmblemImgSrcY)

    virtual bool init() { return true; }
    // The school's strip in the background sheet, 17 wide and 1024 high.
    hz::Rect getBGSrc() const { return {getBgImgSrcX(), 0, 17, 1024}; }
    hz::Rect getEmblemSrc() const { return {getEmblemImgSrcX(), getEmblemImgSrcY(), 400, 408}; }
};
