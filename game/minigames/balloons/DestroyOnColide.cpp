/*
 * Removes the very object that carries the entering collider, not its parent, and ignores objects
 * without the tag.
 */
#include "game/minigames/balloons/DestroyOnColide.h"

#include "engine/core/Engine.h"

namespace game {

void DestroyOnColide::OnTriggerEnter(engine::Component* other) {
    if (!other) return;
    engine::Object& o = other->object();
    if (!o.CompareTag("Collider")) return;
    o.SetActive(false);
    engine::Engine::Current().Destroy(&o);
}

}  // namespace game
