/*
 * Computes the Euclidean length of a vector: (3, 4) gives 5.
 */
#include "core/Geometry.h"

#include <cmath>

namespace hz {

float Vec2::length() const { return std::sqrt(x * x + y * y); }

}  // namespace hz
