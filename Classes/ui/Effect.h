// The base of the short presentations a screen drops onto itself and forgets:
// cut-ins, toasts, the race's count-down, the bond-album bonus. An effect
// draws above the screen's content and, once it has marked itself as no
// longer existing, takes itself out of its parent on its next update.
#pragma once

#include "core/Geometry.h"
#include "scene/Scene.h"

class Effect : public hz::Layer {
public:
    // Effects, cut-ins and toasts draw at this order and above.
    static constexpr int kDrawOrder = 900000;

    bool init() override;

    // Removes the effect (children first) once it no longer exists and has a parent.
    void update(float dt) override;
    // A hook for effects that follow a moving point.
    virtual void update(float dt, hz::Vec2 point);

    bool getIsExist() const { return _isExist; }
    void setIsExist(bool exists) { _isExist = exists; }

    std::string describeClass() const override { return "Effect"; }

protected:
    // Pauses or resumes every child, then the effect itself.
    void pauseWithChildren();
    void resumeWithChildren();

private:
    bool _isExist = true;
};
