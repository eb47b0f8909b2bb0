/*
 * Moves the main camera after the player each frame, then cuts the rope under a held pointer. The
 * follow comes first, so the pointer is converted to world units with the camera already in its
 * new place.
 */
#include "game/minigames/rope/GameController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/minigames/rope/Rope.h"

namespace game::CutTheRope {

void GameController::CameraFollowPlayer() {
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* target = player.Get();
    if (!camera || !target) return;
    engine::Transform& c = camera->transform();
    const engine::Vec3 from = c.position();
    const float dy = std::fabs(target->position().y - from.y);
    if (!(dy > 3)) return;
    // The step grows with the distance: 5 units away at speed 1 and a 0.02 s frame, the camera
    // moves 0.1.
    const float step = dy * cameraFollowSpeed * engine::Time::deltaTime();
    const float toY = target->position().y;
    engine::Vec3 to = from;
    // A long frame can make the step exceed the distance; the camera then lands on the player's
    // height instead of overshooting.
    to.y = dy <= step ? toY : from.y + std::copysign(step, toY - from.y);
    c.SetPosition(to);
}

void GameController::OnUpdate() {
    CameraFollowPlayer();
    if (!engine::Input::GetMouseButton(0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vec3 at = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    // A zero direction tests just the point under the finger.
    engine::RaycastHit2D hit = engine::Physics2D::Raycast({at.x, at.y}, {0, 0});
    if (!hit || !hit.collider->object().CompareTag("Link")) return;
    engine::Object& link = hit.collider->object();
    // The rope is looked up before the link is destroyed, because the link is the way to it.
    Rope* rope = link.GetComponentInParent<Rope>();
    engine::Engine::Current().Destroy(&link);
    if (rope) rope->DestroyRope();
}

void GameController::Reflect(engine::Reflector& r) {
    r.Field("player", player);
    r.Field("cameraFollowSpeed", cameraFollowSpeed);
}

}  // namespace game::CutTheRope
