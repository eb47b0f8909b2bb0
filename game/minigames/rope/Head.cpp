/*
 * Hangs a head from a body by a hinge added at run time, and tells whether one of its hinges leads
 * to a given body.
 */
#include "game/minigames/rope/Head.h"

#include "engine/core/Object.h"
#include "engine/physics/HingeJoint2D.h"
#include "game/minigames/rope/Link.h"

namespace game::CutTheRope {

void Head::AttachToRope(engine::Rigidbody2D* body) {
    // Each call adds another hinge and keeps the earlier ones, so IsConnectedTo has to look
    // through them all.
    HangBelow(*object().AddComponent<engine::HingeJoint2D>(), body, hingeDistance);
}

bool Head::IsConnectedTo(const engine::Rigidbody2D* body) const {
    if (!body) return false;
    for (engine::HingeJoint2D* joint : object().GetComponents<engine::HingeJoint2D>()) {
        const engine::Rigidbody2D* connected = joint->connectedBody.Get();
        if (connected && &connected->object() == &body->object()) return true;
    }
    return false;
}

void Head::Reflect(engine::Reflector& r) {
    r.Field("hingeDistance", hingeDistance);
}

}  // namespace game::CutTheRope
