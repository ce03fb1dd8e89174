// The busy spinner: an eight-frame animation that turns while the game waits
// for the backend. Every spinner shares the one animation "INDICATOR", built
// the first time it is needed.
#pragma once

#include "core/Geometry.h"
#include "scene/Scene.h"

namespace hz {
class Animation;
}

class Indicator : public hz::Layer {
public:
    static constexpr const char* kAnimationName = "INDICATOR";

    // A spinner `size` points large centred on `position`.
    static Indicator* create(hz::Vec2 position, hz::Size size);
    virtual bool init(hz::Vec2 position, hz::Size size);

    // The shared animation; null while its picture is missing.
    static hz::Animation* animation();

    std::string describeClass() const override { return "Indicator"; }
};
