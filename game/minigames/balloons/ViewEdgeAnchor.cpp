/*
 * Rewrites only the object's world height, leaving x and z alone.
 */
#include "game/minigames/balloons/ViewEdgeAnchor.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

void ViewEdgeAnchor::Place() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const float viewY = camera->transform().position().y;
    // orthographicSize is half the view's height: with the camera at 0, a size of 5 and an offset
    // of 1, Top gives 6 and Bottom gives -6.
    const float y =
        edge == ViewEdge::Top ? viewY + camera->orthographicSize + offset : viewY - camera->orthographicSize - offset;
    engine::Vec3 p = transform().position();
    if (p.y == y) return;
    p.y = y;
    transform().SetPosition(p);
}

void ViewEdgeAnchor::Reflect(engine::Reflector& r) {
    r.Field("edge", edge);
    r.Field("offset", offset);
}

}  // namespace game
