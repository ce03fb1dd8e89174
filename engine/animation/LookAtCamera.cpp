#include "animation/LookAtCamera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "scene/Node.h"

namespace hz {
namespace {

// A unit vector along `v`, or nothing when `v` has no direction. Scaling by
// the largest component first keeps vectors of 1e-7 and less (whose squares
// would reach the bottom of float's range) exact enough.
bool direction(glm::dvec3 v, glm::dvec3& unit) {
    double largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    if (!(largest > 0) || !std::isfinite(largest)) return false;
    v /= largest;
    unit = v / glm::length(v);
    return true;
}

}  // namespace

LookAtCamera* LookAtCamera::create(glm::vec3 eye, glm::vec3 center, glm::vec3 up) {
    return hz::create<LookAtCamera>(eye, center, up);
}

bool LookAtCamera::init(glm::vec3 eye, glm::vec3 center, glm::vec3 up) {
    _eye = eye;
    _center = center;
    _up = up;
    return true;
}

void LookAtCamera::setEye(glm::vec3 eye) {
    _eye = eye;
    apply();
}

void LookAtCamera::setCenter(glm::vec3 center) {
    _center = center;
    apply();
}

void LookAtCamera::setUp(glm::vec3 up) {
    _up = up;
    apply();
}

bool LookAtCamera::rotation(glm::mat4& turn) const {
    // The rows of a view from the eye: side, up and backwards.
    glm::dvec3 forward, side, up;
    if (!direction(glm::dvec3(_center) - glm::dvec3(_eye), forward) || !direction(glm::dvec3(_up), up) ||
        !direction(glm::cross(forward, up), side))
        return false;
    up = glm::cross(side, forward);
    turn = glm::mat4(1.0f);
    for (int i = 0; i < 3; ++i) {
        turn[i][0] = static_cast<float>(side[i]);
        turn[i][1] = static_cast<float>(up[i]);
        turn[i][2] = static_cast<float>(-forward[i]);
    }
    return true;
}

void LookAtCamera::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    apply();
}

void LookAtCamera::stop() {
    if (_target) _target->clearAdditionalTransform();
    Action::stop();
}

void LookAtCamera::apply() {
    if (!_target) return;
    glm::mat4 turn(1.0f);
    if (!rotation(turn) && !_warned) {
        hz::log("actions", "a look-at camera has no line of sight; its node stays flat");
        _warned = true;
    }
    _target->setAdditionalTransform(turn);
}

}  // namespace hz
