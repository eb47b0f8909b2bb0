#pragma once
// A physics body for its object. Dynamic bodies move by forces and gravity and write their pose
// back to the transform after each physics step; kinematic ones move by velocity; static ones
// stay where their transform puts them. Colliders on the object and its children attach to it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TransformWatch.h"

namespace engine {

QUILLARY_ENUM(BodyType, "Dynamic", "Kinematic", "Static")
using RigidbodyType2D = BodyType;

class PhysicsSystem;

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;  // kg (dynamic only)
    float gravityScale = 1;
    Vec2 velocity{0, 0};        // units/s; reads the body after each step, writes reach it
    float angularVelocity = 0;  // degrees/s, likewise
    float drag = 0;             // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    Rigidbody2D() = default;
    // Copies the settings; the copy makes its own body when it becomes active.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    // Newtons at the centre of mass during the next physics step.
    void AddForce(Vec2 force);
    // An instant change of momentum (N·s).
    void AddImpulse(Vec2 impulse);
    // Arrives at `position` (world) during the next physics step, pushing what is in the way.
    void MovePosition(Vec2 position);
    // The body's pose (world), or the transform's while the body does not exist.
    Vec2 position() const;
    float rotation() const;
    bool IsAwake() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    // ---- for the physics system ----
    BodyId bodyId() const { return body_; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    size_t slot_ = 0;
    BodyId body_;
    // What the body was last given or last reported, to see what scripts changed since.
    struct Applied {
        BodyType bodyType = BodyType::Dynamic;
        float mass = 1, gravityScale = 1, drag = 0, angularDrag = 0.05f, angularVelocity = 0;
        Vec2 velocity{0, 0};
        bool freezeRotation = false;
    } applied_;
    TransformWatch watch_;  // the placement the body was last synced with
};

}  // namespace engine
