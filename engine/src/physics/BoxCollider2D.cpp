#include "engine/physics/BoxCollider2D.h"

#include <cmath>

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
    // Corners through the full transform: scale, rotation and any shear from parents.
    def.kind = ShapeKind::Polygon;
    Path2D corners;
    for (Vec2 k : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
        const Vec3 p = toBody.Apply({offset.x + k.x * hx, offset.y + k.y * hy, 0});
        corners.push_back({p.x, p.y});
    }
    def.paths = {std::move(corners)};
}

void BoxCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r.Field("size", size);
}

}  // namespace engine
