// The engine's own random numbers (waits, jump widths, tints), apart from the
// game's 48-bit generator. Seeded from the clock seam on first use, so a run
// with a fixed clock repeats exactly.
#pragma once

#include <cstdint>

namespace hz {

// Uniform in [0, 1).
float randomUnit();
// Uniform in [low, high], both included; low when high < low.
int randomInt(int low, int high);
void seedRandom(std::uint64_t seed);

}  // namespace hz
