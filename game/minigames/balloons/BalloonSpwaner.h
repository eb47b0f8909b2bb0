#pragma once
// Creates the balloons: one every spawnDelay seconds while enabled (the first one spawnDelay
// after it is enabled), on the top edge of the spawn area, each with a random picture and a
// letter drawn with replacement from the controller's short list.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class BalloonsGameController;
class EscapeLine;

class BalloonSpwaner : public engine::Component {
public:
    std::vector<engine::Asset<engine::Sprite>> balloonsSprites;  // each balloon gets one at random
    engine::Ref<engine::Object> balloonPrefab;                   // the balloon template (a BalloonController)
    engine::Ref<engine::BoxCollider2D> spawnArea;                // only its bounds are used
    float spawnDelay = 1;                                        // seconds between balloons, and before the first
    engine::Ref<engine::Transform> balloonsParent;               // the "Balloons" object
    engine::Ref<engine::Transform> magnet;                       // handed to every balloon
    engine::Ref<EscapeLine> escapeLine;                          // optional; handed to every balloon
    bool spawnEnabled = false;                                   // true while enabled
    std::vector<ShapesManager::Shape> managerShapes;             // the controller's short list, at start
    engine::Ref<BalloonsGameController> gameController;          // the controller on this object

    // The spawning routine; it ends at the first wake-up that finds spawnEnabled false.
    engine::Routine Spwan();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    void SpawnOne();
};

}  // namespace game
