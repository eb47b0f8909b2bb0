#include "game/minigames/balloons/BalloonsModule.h"

#include "engine/core/Engine.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/balloons/BalloonSpwaner.h"
#include "game/minigames/balloons/BalloonsGameController.h"
#include "game/minigames/balloons/DestroyOnColide.h"
#include "game/minigames/balloons/EscapeLine.h"
#include "game/minigames/balloons/ViewEdgeAnchor.h"

namespace game {

void RegisterBalloonsComponents(engine::ComponentRegistry& registry) {
    // The controller's start builds the short list that the spawner's start copies.
    registry.Register<BalloonsGameController>("BalloonsGameController", -5);
    registry.Register<BalloonSpwaner>("BalloonSpwaner");
    registry.Register<BalloonController>("BalloonController");
    registry.Register<DestroyOnColide>("DestroyOnColide");
    registry.Register<EscapeLine>("EscapeLine");
    // After the camera has fitted its view to the screen.
    registry.Register<ViewEdgeAnchor>("ViewEdgeAnchor", 5);
}

}  // namespace game
