/*
 * Draws numbers from one generator shared by the whole process. Its starting seed is fixed, so
 * runs that make the same draws get the same values until Seed is called.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Rng() {
    static std::mt19937 rng(12345);
    return rng;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns the minimum without advancing the generator.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Rng());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // [0,1] inclusive of both ends, as the game expects.
    double u = d(Rng());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

void Random::Seed(unsigned seed) {
    Rng().seed(seed);
}

}  // namespace engine
