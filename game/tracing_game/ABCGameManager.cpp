#include "game/tracing_game/ABCGameManager.h"

#include "game/tracing/CompoundShape.h"

namespace game {

void ABCGameManager::OnCreate() {
    // A second controller stays in the scene without taking over.
    if (!instance) instance = this;
}

void ABCGameManager::Reflect(engine::Reflector& r) {
    r.Field("animateNumbersOnStart", animateNumbersOnStart);
    r.Field("linePrefab", linePrefab);
    r.Field("compoundShape", compoundShape);
}

void ABCGameManager::ReflectStatics(engine::Reflector& r) { r.Static("instance", instance); }

}  // namespace game
