/*
 * Hinges a link below the body above it and hands back the link's own body, so a caller builds a
 * chain by passing each result into the next call.
 */
#include "game/minigames/rope/Link.h"

#include "engine/core/Object.h"
#include "engine/physics/HingeJoint2D.h"

namespace game::CutTheRope {

void HangBelow(engine::HingeJoint2D& joint, engine::Rigidbody2D* body, float distance) {
    joint.autoConfigureConnectedAnchor = false;
    joint.anchor = {0, 0};
    joint.connectedAnchor = {0, -distance};
    joint.connectedBody = body;
}

engine::Rigidbody2D* Link::AttachToLink(engine::Rigidbody2D* body, float hingeDistance) {
    auto* joint = object().GetComponent<engine::HingeJoint2D>();
    if (!joint) throw engine::MissingReferenceError("Link '" + object().Path() + "' has no HingeJoint2D");
    HangBelow(*joint, body, hingeDistance);
    prevLink = body;
    // The result is null when the link has no Rigidbody2D; Rope::CreateRope tests for that before
    // it uses the body.
    return object().GetComponent<engine::Rigidbody2D>();
}

std::array<engine::Rigidbody2D*, 2> Link::GetConnectedLinks() const {
    return {prevLink.Get(), object().GetComponent<engine::Rigidbody2D>()};
}

void Link::Reflect(engine::Reflector& r) {
    r.Field("prevLink", prevLink);
}

}  // namespace game::CutTheRope
