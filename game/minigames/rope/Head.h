#pragma once
// What hangs at a rope's end: it gets a hinge of its own to the rope's last link (or the hook).
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody2D.h"

namespace game::CutTheRope {

class Head : public engine::Component {
public:
    float hingeDistance = 2;  // world units below the centre of the body it hangs from

    // Adds a hinge joint connecting this head hingeDistance below the centre of `body`.
    void AttachToRope(engine::Rigidbody2D* body);
    // Whether any hinge joint of the head is connected to the object of `body`.
    bool IsConnectedTo(const engine::Rigidbody2D* body) const;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game::CutTheRope
