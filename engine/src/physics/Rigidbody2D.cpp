/*
 * Ties a component to a body in the physics world: enabling adds it to the current PhysicsSystem,
 * and disabling or destroying it removes it through system_. Forces, impulses and moves go to the
 * world by way of body_, and are dropped silently while system_ is null. Position and rotation
 * come from the body when it is valid and from the transform otherwise.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// system_ and body_ are not copied, so the copy does not take over the source's registration or
// body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType(other.bodyType),
      mass(other.mass),
      gravityScale(other.gravityScale),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      drag(other.drag),
      angularDrag(other.angularDrag),
      freezeRotation(other.freezeRotation) {}

Rigidbody2D::~Rigidbody2D() {
    if (system_) system_->Remove(*this);
}

void Rigidbody2D::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) s->Add(*this);
}

void Rigidbody2D::OnDisable() {
    if (system_) system_->Remove(*this);
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (system_) system_->world().AddForce(body_, force);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (system_) system_->world().AddImpulse(body_, impulse);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (system_) system_->world().MovePosition(body_, position);
}

Vec2 Rigidbody2D::position() const {
    // system_ can be set while the body is not valid, so both are checked before the world is
    // asked.
    if (system_ && system_->world().IsValid(body_)) return system_->world().GetPosition(body_);
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (system_ && system_->world().IsValid(body_)) return system_->world().GetRotation(body_);
    return transform().rotation();
}

bool Rigidbody2D::IsAwake() const {
    return system_ && system_->world().IsAwake(body_);
}

void Rigidbody2D::Reflect(Reflector& r) {
    r.Field("bodyType", bodyType);
    r.Field("mass", mass);
    r.Field("gravityScale", gravityScale);
    r.Field("velocity", velocity);
    r.Field("angularVelocity", angularVelocity);
    r.Field("drag", drag);
    r.Field("angularDrag", angularDrag);
    r.Field("freezeRotation", freezeRotation);
}

}  // namespace engine
