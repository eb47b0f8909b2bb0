#pragma once

namespace engine {

// The engine's random range: integers with an exclusive upper bound, floats inclusive.
struct Random {
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static void Seed(unsigned seed);
};

}  // namespace engine
