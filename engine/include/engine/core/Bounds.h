#pragma once
// An axis-aligned box in world units, as colliders report the space they cover.
#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    // Full width, height and depth.
    Vec3 size() const { return max - min; }
    // Half the size.
    Vec3 extents() const { return (max - min) * 0.5f; }
    // Faces included, like Rect::Contains.
    bool Contains(const Vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
