// One 480-unit piece of a built course: its three background images and its
// course type. The race makes the chips of its copy of the course.
#pragma once

#include <string>

#include "data/Record.h"

class StageChip : public hz::Object {
public:
    static StageChip* create() { return hz::create<StageChip>(); }
    static StageChip* createWithParam(const std::string& layer, const std::string& road, const std::string& side,
                                      unsigned courseIndex) {
        return hz::create<StageChip>(layer, road, side, courseIndex);
    }

    HZ_FIELD(std::string, BgLayerFileName)
    HZ_FIELD(std::string, BgRoadFileName)
    HZ_FIELD(std::string, BgSideFileName)
    // 0 flat, 1 climb, 2 goal area.
    HZ_FIELD(unsigned, CourseIndex)

    virtual bool init() { return true; }
    bool init(const std::string& layer, const std::string& road, const std::string& side, unsigned courseIndex) {
        return initWithParam(layer, road, side, courseIndex);
    }
    virtual bool initWithParam(const std::string& layer, const std::string& road, const std::string& side,
                               unsigned courseIndex) {
        setBgLayerFileName(layer);
        setBgRoadFileName(road);
        setBgSideFileName(side);
        setCourseIndex(courseIndex);
        return true;
    }
};
