// The screen rectangle that a widget clips its drawing to: the box of its
// content rectangle under its world transform.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Geometry.h"

namespace hz {

inline Rect clipRectOnScreen(const glm::mat4& transform, Size size) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}}) {
        glm::vec4 p = transform * glm::vec4(x, y, 0, 1);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace hz
