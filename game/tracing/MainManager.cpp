/*
 * Keeps a single manager alive across scene loads: the first registers itself in Instance, and a
 * later one destroys its own object. On start the default catalogue is published by its object's
 * name.
 */
#include "game/tracing/MainManager.h"

#include "engine/core/Engine.h"

namespace game {

void MainManager::OnCreate() {
    auto& eng = engine::Engine::Current();
    if (Instance && Instance.Get() != this) {
        eng.Destroy(&object());
        return;
    }
    Instance = this;
    eng.DontDestroyOnLoad(&object());
}

void MainManager::OnStart() {
    if (ShapesManager* m = defaultShapesManager.Get()) ShapesManager::shapesManagerReference = m->object().name;
}

void MainManager::Reflect(engine::Reflector& r) {
    r.Field("defaultShapesManager", defaultShapesManager);
}

void MainManager::ReflectStatics(engine::Reflector& r) {
    r.Static("Instance", Instance);
}

}  // namespace game
