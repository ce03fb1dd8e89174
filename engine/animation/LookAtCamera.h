// A camera that looks at its node from a given eye, towards a centre, with an
// up direction, and so tilts the node in true 3D: the node is turned as the
// view from that eye would turn it, about its anchor, through
// Node::setAdditionalTransform, and the director's perspective then makes the
// turned layer recede. Only the direction from eye to centre and the up
// vector count; the distance between them does not.
//
// With the default eye (0, 0, 1.1920929e-07) and centre (0, 0, 0) the node is
// flat. Raising the centre's y tilts the node's top away from the viewer:
// centre y 5.7e-08 turns it by about 25.6 degrees. The vectors may be tiny
// (the eye is 1e-7 from the centre); they are scaled before they are
// normalised. A camera whose eye is its centre, or whose up lies along its
// line of sight, leaves the node flat.
//
// It runs until stopped; stopping it lays the node flat again. The setters
// apply at once, also while the node is paused.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "animation/Action.h"

namespace hz {

class LookAtCamera : public Action {
public:
    static constexpr glm::vec3 kDefaultEye{0.0f, 0.0f, 1.1920929e-07f};
    static constexpr glm::vec3 kDefaultCenter{0.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 kDefaultUp{0.0f, 1.0f, 0.0f};

    static LookAtCamera* create(glm::vec3 eye = kDefaultEye, glm::vec3 center = kDefaultCenter,
                                glm::vec3 up = kDefaultUp);
    bool init(glm::vec3 eye, glm::vec3 center, glm::vec3 up);

    void setEye(glm::vec3 eye);
    void setCenter(glm::vec3 center);
    void setUp(glm::vec3 up);
    glm::vec3 getEye() const { return _eye; }
    glm::vec3 getCenter() const { return _center; }
    glm::vec3 getUp() const { return _up; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float) override {}
    bool isDone() const override { return false; }
    float getDuration() const override { return -1; }

private:
    void apply();
    // The turn the camera gives its node; false when it has no direction.
    bool rotation(glm::mat4& turn) const;

    glm::vec3 _eye = kDefaultEye, _center = kDefaultCenter, _up = kDefaultUp;
    bool _warned = false;
};

}  // namespace hz
