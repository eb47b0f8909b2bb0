#pragma once
// The rope game's frame: the main camera follows the player vertically, and a finger held on a
// rope's link cuts that rope (sweeping cuts every rope it passes, one per frame).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game::CutTheRope {

class GameController : public engine::Component {
public:
    engine::Ref<engine::Transform> player;  // what the camera follows
    float cameraFollowSpeed = 1;            // rate factor of the vertical follow

    // Outside 3 units vertically the camera moves towards the player's height by at most
    // distance x cameraFollowSpeed x frame time; x and z never change.
    void CameraFollowPlayer();

    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game::CutTheRope
