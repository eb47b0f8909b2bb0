#pragma once
// The base of the 2D colliders. A collider attaches to the Rigidbody2D on its object or the
// nearest parent; without one it is static and follows its object's transform (position,
// rotation and scale), brought up to date before every query and physics step. Only active,
// enabled colliders take part. The object's layer is the collider's layer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Compat.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;
struct Affine2D;

class Collider2D : public Component {
public:
    bool isTrigger = false;        // reports OnTriggerEnter, pushes nothing
    bool usedByComposite = false;  // accepted for scene files; colliders are never merged
    Vec2 offset{0, 0};             // shape centre in the object's frame
    float density = 1;             // kg per square unit, before the body's mass is applied

    Collider2D() = default;
    // Copies the settings; the copy makes its own shape when it becomes active.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    // The body this collider is part of, or nullptr when it is static on its own.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the shape contains the world point (after bringing it up to date).
    bool OverlapPoint(Vec2 point) const;
    // The world box the shape covers now, moved, turned and scaled with its object (z is the
    // object's). A collider with no shape (inactive, disabled, degenerate) reports a box of
    // size zero at its object's position.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    // ---- for the physics system ----
    ColliderId colliderId() const { return id_; }
    // Fills the shape of `def` from the collider's fields through `toBody` (object frame to
    // body frame, scale included), and remembers those fields as built.
    virtual void BuildShape(const Affine2D& toBody, ColliderDef& def) = 0;
    // Whether a script changed a shape field since the last BuildShape (bitwise, so a NaN
    // counts once).
    virtual bool ShapeChanged() const = 0;

protected:
    static bool SameBits(float a, float b) { return BitCast<uint32_t>(a) == BitCast<uint32_t>(b); }
    static bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
    // The shared fields: offset and density.
    bool BaseChanged() const { return !SameBits(offset, builtOffset_) || !SameBits(density, builtDensity_); }
    void BaseBuilt() {
        builtOffset_ = offset;
        builtDensity_ = density;
    }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    size_t slot_ = 0;
    uint64_t order_ = 0;  // first-enable order: the order queries list colliders in
    ColliderId id_;
    BodyId ownBody_;   // the static body of a collider without a Rigidbody2D
    BodyId onBody_;    // the body it is built on
    Handle attached_;  // the Rigidbody2D it attached to, if any
    uint64_t rigidbodyVersion_ = 0;
    float toBody_[6] = {1, 0, 0, 1, 0, 0};
    Vec2 ownPosition_{0, 0};
    float ownRotation_ = 0;
    bool trigger_ = false;
    int layer_ = 0;
    Vec2 builtOffset_{0, 0};
    float builtDensity_ = 1;
};

}  // namespace engine
