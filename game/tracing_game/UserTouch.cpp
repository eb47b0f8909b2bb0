/*
 * Static helpers without state of their own that work in world x-y. The tag query builds on the
 * pointer query, while BoxCast sweeps an object's bounding box towards a goal and returns a
 * position without moving anything.
 */
#include "game/tracing_game/UserTouch.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"

namespace game {

engine::Vec3 UserTouch::GetCurrentPlatformClickPosition(const engine::Camera* camera) {
    if (!camera) return {0, 0, 0};
    engine::Vec3 screen{0, 0, 0};
    if (!engine::Input::isMobilePlatform()) {
        screen = engine::Input::mousePosition();
    } else if (engine::Input::touchCount() > 0) {
        engine::Vec2 t = engine::Input::GetTouch(0).position;
        screen = {t.x, t.y, 0};
    }
    engine::Vec3 world = camera->ScreenToWorldPoint(screen);
    world.z = 0;
    return world;
}

engine::Collider2D* UserTouch::DidHitCollWithTag(const std::string& tag) {
    engine::Vec3 p = GetCurrentPlatformClickPosition(engine::Camera::main());
    // Kept between calls so its storage is reused, one per thread.
    static thread_local std::vector<engine::Collider2D*> hits;
    engine::Physics2D::OverlapPointAll({p.x, p.y}, hits);
    for (engine::Collider2D* c : hits)
        if (c->object().CompareTag(tag)) return c;
    return nullptr;
}

namespace {

bool ApproximatelyZero(float v) {
    // The relative term is always smaller than |v| itself, so only the tiny absolute one can make
    // this true: in effect the test is for zero.
    return std::fabs(v) < std::max(1e-6f * std::fabs(v), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

engine::Vec2 UserTouch::BoxCast(engine::Object& movingObject, engine::Vec2 destination, int obstacleLayers) {
    auto* body = movingObject.GetComponent<engine::Rigidbody2D>();
    auto* polygon = movingObject.GetComponent<engine::PolygonCollider2D>();
    if (!body || !polygon)
        throw engine::MissingReferenceError("UserTouch.BoxCast: '" + movingObject.Path() +
                                            "' needs a Rigidbody2D and a PolygonCollider2D");
    auto& t = movingObject.transform();
    const engine::Vec2 from = body->position();
    const engine::Vec2 d = destination - from;
    const float distance = glm::length(d);
    // Without a distance there is no direction, and the division at the end would be by zero.
    if (ApproximatelyZero(distance)) return {t.position().x, t.position().y};

    // The box is the collider's world bounding box, around its offset.
    const engine::Affine2D toWorld = t.LocalToWorld();
    // Starts inside out so that the first vertex sets both corners. A polygon without vertices
    // leaves it so, which the size below turns into zero.
    engine::Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const auto& path : polygon->paths)
        for (const engine::Vec2& v : path) {
            // The offset is added before the transform, so it is scaled and rotated with the
            // shape.
            engine::Vec3 w = toWorld.Apply({v.x + polygon->offset.x, v.y + polygon->offset.y, 0});
            lo = glm::min(lo, engine::Vec2(w));
            hi = glm::max(hi, engine::Vec2(w));
        }
    const engine::Vec2 size = hi.x >= lo.x ? hi - lo : engine::Vec2{0, 0};
    const engine::Vec3 centre = toWorld.Apply({polygon->offset.x, polygon->offset.y, 0});

    engine::RaycastHit2D hit =
        engine::Physics2D::BoxCast({centre.x, centre.y}, size, body->rotation(), d, distance, obstacleLayers);
    // From (0,0) towards (3,4) the distance is 5 and the direction (0.6, 0.8); a hit at 2 gives
    // that direction times 2 less the two offsets.
    if (hit) return from + (d / distance) * (hit.distance - 2 * engine::Physics2D::defaultContactOffset);
    return destination;
}

}  // namespace game
