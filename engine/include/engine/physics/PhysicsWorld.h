#pragma once
// A 2D physics world: bodies, colliders (circle, box, polygon split into convex pieces), hinge
// joints, a 32-layer collision matrix, point queries, box casts and trigger begin events.
// Units: world units (metres), seconds, kilograms, degrees. The physics library stays inside
// the .cpp. Not thread-safe; never call it from inside Step.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PolygonTools.h"

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };

// Weak ids into a world. A default id is null; the id of a destroyed item never turns valid
// again, so holding one past its item's life is safe (IsValid says false).
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};
struct JointId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const JointId&) const = default;
};

constexpr int kPhysicsLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The mask queries use unless told otherwise: every layer but the ignore-raycast one.
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
// Every polygon carries a skin this thick (world units); casts stop where skins touch.
constexpr float kDefaultContactOffset = 0.01f;

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position{0, 0};        // world units
    float rotation = 0;         // degrees, counter-clockwise
    Vec2 velocity{0, 0};        // units per second
    float angularVelocity = 0;  // degrees per second
    float mass = 1;             // kg, dynamic bodies; replaces the mass the colliders' areas give
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    uint64_t userData = 0;  // the caller's, returned as is
};

enum class ShapeKind { Circle, Box, Polygon };

// A collider's shape and settings, in its body's frame.
struct ColliderDef {
    ShapeKind kind = ShapeKind::Box;
    float radius = 0.5f;          // circle
    Vec2 size{1, 1};              // box, full width and height
    float angle = 0;              // box, degrees
    Vec2 offset{0, 0};            // circle or box centre; added to polygon paths too
    std::vector<Path2D> paths{};  // polygon: each path closed implicitly, any winding
    bool isTrigger = false;       // a sensor: reports begin contacts, pushes nothing
    int layer = 0;                // 0..31
    float density = 1, friction = 0.4f, restitution = 0;
    uint64_t userData = 0;  // the caller's, returned as is
    uint64_t order = 0;     // query order key: lower first, then creation order
    bool active = true;     // false: kept (id, order) without pieces, and not checked
    std::string label{};    // names the collider in warnings; empty: the world's namer
};

struct HingeDef {
    BodyId body{};               // the joint's own body
    BodyId connectedBody{};      // null: pinned to a point in the world
    Vec2 anchor{0, 0};           // in `body`'s frame
    Vec2 connectedAnchor{0, 0};  // in `connectedBody`'s frame, or world when it is null
    // Compute connectedAnchor so that both anchors meet where `anchor` is now.
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  // between the two bodies
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 359;  // degrees
    bool useMotor = false;
    float motorSpeed = 0;          // degrees per second
    float maxMotorTorque = 10000;  // N·m
};

struct CastHit {
    ColliderId collider;
    Vec2 point{0, 0};     // where the moving shape first touches, on the hit collider's skin
    Vec2 normal{0, 0};    // unit, from the hit collider towards the caster
    float distance = 0;   // travelled along the direction before touching
    float fraction = 0;   // distance / the distance asked for
    Vec2 centroid{0, 0};  // centre of the moving shape at the hit
};

struct TriggerContact {
    ColliderId a, b;  // at least one of them is a trigger
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(Vec2 gravity);
    Vec2 gravity() const;

    // ---- bodies ----
    BodyId CreateBody(const BodyDef& def = {});
    // Destroys the body with its colliders and the joints attached to it.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;
    size_t bodyCount() const;

    void SetBodyType(BodyId body, BodyType type);
    BodyType GetBodyType(BodyId body) const;
    void SetMass(BodyId body, float kg);
    float GetMass(BodyId body) const;  // 0 unless dynamic
    void SetGravityScale(BodyId body, float scale);
    float GetGravityScale(BodyId body) const;
    void SetFixedRotation(BodyId body, bool fixed);
    void SetDamping(BodyId body, float linear, float angular);
    // Teleports and wakes the body; for a static body this is how it follows its transform.
    void SetPose(BodyId body, Vec2 position, float rotationDegrees);
    Vec2 GetPosition(BodyId body) const;
    float GetRotation(BodyId body) const;  // degrees, not wrapped
    void SetVelocity(BodyId body, Vec2 velocity);
    Vec2 GetVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, float degreesPerSecond);
    float GetAngularVelocity(BodyId body) const;
    // Newtons at the centre of mass, acting during the next Step.
    void AddForce(BodyId body, Vec2 force);
    void AddImpulse(BodyId body, Vec2 impulse);
    // Reaches `position` during the next Step by velocity (dynamic, kinematic) so contacts
    // respond; a static body is teleported.
    void MovePosition(BodyId body, Vec2 position);
    bool IsAwake(BodyId body) const;
    uint64_t GetUserData(BodyId body) const;

    // ---- colliders ----
    // Names an unlabelled collider (by its userData) in warnings; asked only when warning, so
    // callers need not build names for colliders that never warn.
    void SetColliderNamer(std::function<std::string(uint64_t userData)> namer);
    // Always gives a valid id for a valid body; degenerate geometry is logged (with the label)
    // and the collider simply has no pieces until its shape is replaced.
    ColliderId CreateCollider(BodyId body, const ColliderDef& def);
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;
    size_t colliderCount() const;
    // Rebuilds the pieces; the id and its place in the query order stay.
    void SetColliderShape(ColliderId collider, const ColliderDef& def);
    // A disabled collider takes no part in contacts or queries.
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    void SetColliderLayer(ColliderId collider, int layer);
    int GetColliderLayer(ColliderId collider) const;
    void SetColliderTrigger(ColliderId collider, bool isTrigger);
    bool IsColliderTrigger(ColliderId collider) const;
    BodyId GetColliderBody(ColliderId collider) const;
    uint64_t GetUserData(ColliderId collider) const;
    // Convex pieces the collider was split into (0 when degenerate or disabled).
    int PieceCount(ColliderId collider) const;
    // The world box around the collider's pieces as its body stands now (the polygon skin left
    // out, so a box reports its own corners); false, and min and max untouched, without pieces.
    bool GetColliderBounds(ColliderId collider, Vec2& min, Vec2& max) const;

    // ---- layers ----
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // ---- joints ----
    // Null (and an error logged) when a body is invalid or both are the same.
    JointId CreateHinge(const HingeDef& def);
    void DestroyJoint(JointId joint);
    bool IsValid(JointId joint) const;
    // The connected anchor in use (the computed one when auto-configured).
    Vec2 GetHingeConnectedAnchor(JointId joint) const;
    float GetHingeAngle(JointId joint) const;  // degrees
    // World positions of both anchors; they part when the joint is overstretched.
    Vec2 GetHingeWorldAnchor(JointId joint) const;
    Vec2 GetHingeWorldConnectedAnchor(JointId joint) const;

    // ---- stepping ----
    // Advances by dt seconds. Trigger begin contacts of this step are collected and readable
    // afterwards through TriggerContacts(); nothing is called back during the step.
    void Step(float dt);
    // Pairs of colliders, at least one a trigger, that began touching during the last Step, in
    // the order they began; once per pair however many pieces touch. A pair that keeps touching
    // while a shape is rebuilt between steps does not begin again. The ids may have been
    // destroyed since: check IsValid.
    const std::vector<TriggerContact>& TriggerContacts() const;

    // ---- queries (triggers included; disabled colliders never) ----
    // Query order: ColliderDef::order, then creation order.
    // The first collider (in query order) whose shape contains the point.
    ColliderId OverlapPoint(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers) const;
    // Every collider containing the point, in query order. `out` is cleared first.
    void OverlapPointAll(Vec2 point, std::vector<ColliderId>& out, uint32_t layerMask = kDefaultRaycastLayers) const;
    std::vector<ColliderId> OverlapPointAll(Vec2 point, uint32_t layerMask = kDefaultRaycastLayers) const;
    // Sweeps a box (full size, rotated by angle degrees) from `center` along `direction` up to
    // `distance`; the nearest hit (ties: query order). Starting in contact gives distance 0.
    std::optional<CastHit> BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction, float distance,
                                   uint32_t layerMask = kDefaultRaycastLayers) const;
    // The nearest collider along a ray; an origin inside a collider hits it at distance 0.
    std::optional<CastHit> Raycast(Vec2 origin, Vec2 direction, float distance,
                                   uint32_t layerMask = kDefaultRaycastLayers) const;

    // Whether this one collider contains the point (false when disabled or empty).
    bool ColliderContains(ColliderId collider, Vec2 point) const;

    float contactOffset() const { return kDefaultContactOffset; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
