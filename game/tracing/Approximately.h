#pragma once
// Float equality within a tolerance relative to the values, for results of arithmetic.
#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

inline bool Approximately(float a, float b) {
    float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

}  // namespace game
