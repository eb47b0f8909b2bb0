/*
 * Ties a hinge component to the physics system, which builds and rebuilds the actual joint from
 * these fields during its sync. Enabling registers the component and disabling or destroying
 * removes it, so system_ is null outside that span and the getters check it.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void JointAngleLimits2D::Reflect(Reflector& r) {
    r.Field("min", min);
    r.Field("max", max);
}

void JointMotor2D::Reflect(Reflector& r) {
    r.Field("motorSpeed", motorSpeed);
    r.Field("maxMotorTorque", maxMotorTorque);
}

// Only settings are copied; the registration and the joint id belong to the original, and the copy
// gets its own when it is enabled.
HingeJoint2D::HingeJoint2D(const HingeJoint2D& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      connectedAnchor(other.connectedAnchor),
      autoConfigureConnectedAnchor(other.autoConfigureConnectedAnchor),
      enableCollision(other.enableCollision),
      useLimits(other.useLimits),
      limits(other.limits),
      useMotor(other.useMotor),
      motor(other.motor) {}

HingeJoint2D::~HingeJoint2D() {
    if (system_) system_->Remove(*this);
}

void HingeJoint2D::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) s->Add(*this);
}

void HingeJoint2D::OnDisable() {
    if (system_) system_->Remove(*this);
}

float HingeJoint2D::jointAngle() const {
    return system_ ? system_->world().GetHingeAngle(joint_) : 0;
}

// False until a sync has built the joint, and again after a sync drops it because a body is
// missing.
bool HingeJoint2D::isConnected() const {
    return system_ && system_->world().IsValid(joint_);
}

void HingeJoint2D::Reflect(Reflector& r) {
    r.Field("connectedBody", connectedBody);
    r.Field("anchor", anchor);
    r.Field("connectedAnchor", connectedAnchor);
    r.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    r.Field("enableCollision", enableCollision);
    r.Field("useLimits", useLimits);
    r.Field("limits", limits);
    r.Field("useMotor", useMotor);
    r.Field("motor", motor);
}

}  // namespace engine
