#pragma once
// Pointer and physics queries shared by the games: the pointer in the world, the tagged
// collider under it, and how far an object may move before it bumps into something.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Collider2D;
class Object;
}  // namespace engine

namespace game {

class UserTouch : public engine::Component {
public:
    // World position of the pointer, z = 0: the mouse on desktop; on mobile the first touch,
    // or the screen's origin corner when no finger is down. Zero without a camera.
    static engine::Vec3 GetCurrentPlatformClickPosition(const engine::Camera* camera);
    // The first collider under the pointer whose object has `tag`, or nullptr. The collider
    // lives until it is destroyed.
    static engine::Collider2D* DidHitCollWithTag(const std::string& tag);
    // Where `movingObject` may go towards `destination` (world) before it hits a collider on
    // `obstacleLayers`, stopping twice the contact offset short. The object needs a
    // Rigidbody2D and a PolygonCollider2D (else MissingReferenceError).
    static engine::Vec2 BoxCast(engine::Object& movingObject, engine::Vec2 destination, int obstacleLayers);
};

}  // namespace game
