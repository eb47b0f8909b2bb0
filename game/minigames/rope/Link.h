#pragma once
// One link of a rope: a body hinged below the body it hangs from (the hook or the link above).
#include <array>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
class HingeJoint2D;
}

namespace game::CutTheRope {

class Link : public engine::Component {
public:
    engine::Ref<engine::Rigidbody2D> prevLink;  // the body this link hangs from

    // Hinges this link `hingeDistance` world units below the centre of `body` and records
    // `body` in prevLink; returns this link's own body, for the next link to hang from.
    engine::Rigidbody2D* AttachToLink(engine::Rigidbody2D* body, float hingeDistance);
    // prevLink and this link's own body.
    std::array<engine::Rigidbody2D*, 2> GetConnectedLinks() const;

    void Reflect(engine::Reflector& r) override;
};

// Hinge settings shared by links and heads: anchored at this body's centre, `distance` below
// the centre of `body`, no automatic configuration.
void HangBelow(engine::HingeJoint2D& joint, engine::Rigidbody2D* body, float distance);

}  // namespace game::CutTheRope
