#include "core/Random.h"

#include <random>

#include "core/Clock.h"

namespace hz {
namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 engine(static_cast<std::uint64_t>(Clock::seconds()));
    return engine;
}
}  // namespace

float randomUnit() {
    // 24 random bits give every float in [0, 1) a step of 2^-24 and never 1.
    return float(generator()() >> 40) * (1.0f / 16777216.0f);
}

int randomInt(int low, int high) {
    if (high <= low) return low;
    std::uniform_int_distribution<int> pick(low, high);
    return pick(generator());
}

void seedRandom(std::uint64_t seed) { generator().seed(seed); }

}  // namespace hz
