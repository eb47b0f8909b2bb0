/*
 * Registers the tanween quiz's two components under prefixed names, so that its GameController
 * does not clash with the sorting game's.
 */
#include "game/minigames/tanween/TanweenModule.h"

#include "game/minigames/tanween/TanweenChoiceButton.h"
#include "game/minigames/tanween/TanweenGameController.h"

namespace game::Tanween {
void RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameController>("Tanween.GameController");
    registry.Register<ChoiceButton>("Tanween.ChoiceButton");
}
}  // namespace game::Tanween
