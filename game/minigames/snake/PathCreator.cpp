/*
 * Exposes a path to reflection through its point list alone, and swaps in a fresh default path at
 * the object's position on request.
 */
#include "game/minigames/snake/PathCreator.h"

#include "engine/core/Object.h"

namespace game {

void ReflectStruct(engine::Reflector& r, MPath& path) {
    r.Field("points", path.points);
}

void PathCreator::CreatePath() {
    const engine::Vec3 p = transform().position();
    path = MPath({p.x, p.y});
}

void PathCreator::Reflect(engine::Reflector& r) {
    r.Field("path", path);
    r.Method("CreatePath", &PathCreator::CreatePath);
}

}  // namespace game
