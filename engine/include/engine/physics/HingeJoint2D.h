#pragma once
// A hinge between this object's Rigidbody2D and `connectedBody` (or a fixed point in the world
// when none is set). If the connected body is destroyed the joint breaks for good: it does
// not fall back to the world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

struct JointAngleLimits2D {
    float min = 0, max = 359;  // degrees
    void Reflect(Reflector& r);
};
struct JointMotor2D {
    float motorSpeed = 0;          // degrees/s
    float maxMotorTorque = 10000;  // N·m
    void Reflect(Reflector& r);
};

class HingeJoint2D : public Component {
public:
    Ref<Rigidbody2D> connectedBody;
    Vec2 anchor{0, 0};           // in this object's frame
    Vec2 connectedAnchor{0, 0};  // in the connected object's frame, or world without one
    // Puts connectedAnchor where the anchor is when the joint is made (and writes it here).
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;
    bool useLimits = false;
    JointAngleLimits2D limits;
    bool useMotor = false;
    JointMotor2D motor;

    HingeJoint2D() = default;
    // Copies the settings; the copy makes its own joint when it becomes active.
    HingeJoint2D(const HingeJoint2D& other);
    ~HingeJoint2D() override;

    // Degrees of this body relative to the connected one since the joint was made.
    float jointAngle() const;
    // True while the joint exists in the world.
    bool isConnected() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    JointId jointId() const { return joint_; }

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    size_t slot_ = 0;
    JointId joint_;
    bool complained_ = false;
    std::vector<uint32_t> key_;
};

}  // namespace engine
