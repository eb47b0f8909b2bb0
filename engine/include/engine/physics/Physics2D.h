#pragma once
// Scene queries on the current engine's physics world. Every query first brings colliders up to
// date with their objects (moved, scaled, layer changed...), so it sees the scene as it is now.
// Layer masks: bit n = layer n; the default skips the ignore-raycast layer (2).
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // valid until that collider is destroyed
    Vec2 point{0, 0};                // world
    Vec2 normal{0, 0};               // unit, from the hit surface back towards the caster
    float distance = 0;              // along the direction, world units
    float fraction = 0;              // distance / the distance asked for
    Vec2 centroid{0, 0};             // where the cast shape's centre is at the hit

    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
    Rigidbody2D* rigidbody() const;
};

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = kIgnoreRaycastLayer;
    static constexpr int DefaultRaycastLayers = static_cast<int>(kDefaultRaycastLayers);
    static constexpr int AllLayers = -1;
    // The skin every polygon carries: a box cast stops 2 x this short of another polygon.
    static constexpr float defaultContactOffset = kDefaultContactOffset;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first collider (in the order colliders were first enabled) containing the point.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers);
    // Every collider containing the point, in the order they were first enabled. Filtering (by
    // tag, say) is the caller's.
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = DefaultRaycastLayers);
    // The same into `results` (cleared first), so a caller can reuse it every frame; the count.
    static int OverlapPointAll(Vec2 point, std::vector<Collider2D*>& results, int layerMask = DefaultRaycastLayers);
    // The nearest collider along the ray. A zero direction makes it a point test: the first
    // collider containing `origin`, at distance 0 (as does an origin inside a collider).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    // Sweeps a box (full size, turned by `angle` degrees) from `origin`; the nearest hit.
    static RaycastHit2D BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);

    // The collision matrix (every pair collides at first).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);
    // Brings the world up to date with the scene now (queries and steps do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
