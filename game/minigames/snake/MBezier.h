#pragma once
// Quadratic and cubic bezier points; the parameter is clamped to [0, 1].
#include "engine/core/Math.h"

namespace game {

class MBezier {
public:
    static engine::Vec3 QuadLerp(engine::Vec3 pointA, engine::Vec3 pointB, engine::Vec3 pointC, float t);
    // Below 0 gives pointA, above 1 gives pointD.
    static engine::Vec3 CubicLerp(engine::Vec3 pointA, engine::Vec3 pointB, engine::Vec3 pointC, engine::Vec3 pointD,
                                  float t);
};

}  // namespace game
