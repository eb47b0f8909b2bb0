#include "engine/physics/BoxCollider2D.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

void BoxCollider2D::BuildShape(const Affine2D& toBody, ColliderDef& def) {
    BaseBuilt();
    builtSize_ = size;
    const float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
    if (!(hx > 0) || !(hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) {
        def.kind = ShapeKind::Box;  // the world reports the size
        def.size = size;
        return;
    }
    const Vec2 ax{toBody.a, toBody.b}, ay{toBody.c, toBody.d};
    const float la = glm::length(ax), lb = glm::length(ay);
    if (la > 0 && lb > 0 && std::abs(glm::dot(ax, ay)) <= 1e-5f * la * lb) {
        // Scaled and turned but not sheared: still a box, which the world builds without
        // decomposing a polygon (boxes on pulsing markers are rebuilt every frame).
        const Vec3 centre = toBody.Apply({offset.x, offset.y, 0});
        def.kind = ShapeKind::Box;
        def.size = {2 * hx * la, 2 * hy * lb};
        def.angle = std::atan2(ax.y, ax.x) * kRad2Deg;
        def.offset = {centre.x, centre.y};
        def.paths.clear();
        return;
    }
    // Corners through the full transform: scale, rotation and the shear from parents.
    def.kind = ShapeKind::Polygon;
    def.paths.resize(1);
    Path2D& corners = def.paths[0];
    corners.clear();
    for (Vec2 k : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
        const Vec3 p = toBody.Apply({offset.x + k.x * hx, offset.y + k.y * hy, 0});
        corners.push_back({p.x, p.y});
    }
}

void BoxCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r.Field("size", size);
}

}  // namespace engine
