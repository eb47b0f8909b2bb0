/*
 * Turns a circle's radius and offset into the shape definition that the physics world builds from.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {

void CircleCollider2D::BuildShape(const Affine2D& toBody, ColliderDef& def) {
    def.kind = ShapeKind::Circle;
    const Vec3 c = toBody.Apply({offset.x, offset.y, 0});
    def.offset = {c.x, c.y};
    // A circle stays a circle: the larger axis scale wins.
    const float scale = std::max(std::hypot(toBody.a, toBody.b), std::hypot(toBody.c, toBody.d));
    // With axis scales of 2 and 3, a radius of 0.5 becomes 1.5.
    def.radius = radius * scale;
    BaseBuilt();
    // Keeps the unscaled radius this shape was built from, not the scaled one handed to the world.
    builtRadius_ = radius;
}

void CircleCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r.Field("radius", radius);
}

}  // namespace engine
