/*
 * Runs a timed loop that clones a balloon template along the top edge of the spawn area and hands
 * each clone its letter, magnet and escape line. Enabling starts the loop, while disabling only
 * lowers a flag that the loop reads at its next wake-up. The letters come from a copy of the
 * controller's short list taken at start, so that list must be built before this component starts.
 */
#include "game/minigames/balloons/BalloonSpwaner.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/balloons/BalloonsGameController.h"
#include "game/minigames/balloons/EscapeLine.h"
#include "game/tracing/Shape.h"

namespace game {

void BalloonSpwaner::OnEnable() {
    spawnEnabled = true;
    // Disabling does not stop the routine at once; one enabled again before its wake-up must
    // not leave two spawning side by side.
    StopRoutine("Spwan");
    StartRoutine("Spwan", Spwan());
}

void BalloonSpwaner::OnDisable() {
    spawnEnabled = false;
}

void BalloonSpwaner::OnStart() {
    gameController = object().GetComponent<BalloonsGameController>();
    if (gameController) managerShapes = gameController->GetManagerShapes();
}

engine::Routine BalloonSpwaner::Spwan() {
    for (;;) {
        co_await engine::WaitSeconds(spawnDelay);
        if (!spawnEnabled) co_return;
        SpawnOne();
    }
}

void BalloonSpwaner::SpawnOne() {
    // Without letters (an empty catalogue, logged by the controller) there is nothing to pop.
    if (managerShapes.empty()) return;
    const engine::Bounds area = spawnArea->bounds();
    const float x = engine::Random::Range(area.min.x, area.max.x);
    auto& eng = engine::Engine::Current();
    engine::Object* balloon = eng.Instantiate(*balloonPrefab, {x, area.max.y, 0}, 0, balloonsParent.Get());
    auto* controller = balloon->GetComponent<BalloonController>();
    if (!controller)
        throw engine::MissingReferenceError("BalloonSpwaner: the balloon template has no BalloonController");
    if (!balloonsSprites.empty() && controller->balloon)
        controller->balloon->sprite =
            balloonsSprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(balloonsSprites.size())))];
    // Each entry is equally likely, so the extra copies of the target in the list are what raise
    // its odds.
    const ShapesManager::Shape& record =
        managerShapes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(managerShapes.size())))];
    engine::Object* prefab = record.prefab.Get();
    // The balloon refers to the Shape on the letter's prefab itself, not to an instance of it. A
    // record without a prefab leaves the letter null, and the controller then judges the pop as
    // wrong.
    controller->letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
    controller->magnet = magnet;
    controller->escapeLine = escapeLine;
}

void BalloonSpwaner::Reflect(engine::Reflector& r) {
    r.Field("balloonsSprites", balloonsSprites);
    r.Field("balloonPrefab", balloonPrefab);
    r.Field("spawnArea", spawnArea);
    r.Field("spawnDelay", spawnDelay);
    r.Field("balloonsParent", balloonsParent);
    r.Field("magnet", magnet);
    r.Field("escapeLine", escapeLine);
    r.Field("spawnEnabled", spawnEnabled);
    r.Field("managerShapes", managerShapes);
    r.Field("gameController", gameController);
}

}  // namespace game
