// The panel of what the race has gained so far: silver coins, gold coins,
// bond albums and black many. The race shows it with the pause menu and the
// continue window.
#pragma once

#include <array>

#include "race/course/StageManager.h"
#include "scene/Scene.h"

namespace hz {
class Label;
}

class AcquisitionWindow : public hz::Layer {
public:
    static AcquisitionWindow* create(const STAGE_GAIN_ITEM_STATUS& gains);
    bool init(const STAGE_GAIN_ITEM_STATUS& gains);
    void setStatus(const STAGE_GAIN_ITEM_STATUS& gains);
    void openAnimation();
    std::string describeClass() const override { return "AcquisitionWindow"; }

private:
    std::array<hz::Handle<hz::Label>, 4> _labels;
};
