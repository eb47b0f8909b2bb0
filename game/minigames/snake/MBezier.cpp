/*
 * Finds bezier points by repeated linear blending, a cubic being the blend of two overlapping
 * quadratics.
 */
#include "game/minigames/snake/MBezier.h"

#include <algorithm>

namespace game {

engine::Vec3 MBezier::QuadLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const engine::Vec3 p = a + (b - a) * t;
    const engine::Vec3 q = b + (c - b) * t;
    return p + (q - p) * t;
}

engine::Vec3 MBezier::CubicLerp(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, float t) {
    const engine::Vec3 r = QuadLerp(a, b, c, t);
    const engine::Vec3 s = QuadLerp(b, c, d, t);
    // QuadLerp clamps its own copy of t, so the last blend needs a clamp as well.
    t = std::clamp(t, 0.f, 1.f);
    return r + (s - r) * t;
}

}  // namespace game
