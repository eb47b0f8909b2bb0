#include "game/minigames/snake/SnakeModule.h"

#include "engine/core/Engine.h"
#include "game/minigames/snake/PathCreator.h"
#include "game/minigames/snake/PathFollower.h"
#include "game/minigames/snake/Snake.h"
#include "game/minigames/snake/SnakeGame.h"

namespace game {

void RegisterSnakeComponents(engine::ComponentRegistry& registry) {
    registry.Register<PathCreator>("PathCreator");
    // The letter's path is in place before the snake lays itself along it.
    registry.Register<SnakeGame>("SnakeGame", -20);
    registry.Register<Snake>("Snake");
    registry.Register<PathFollower>("PathFollower");
}

}  // namespace game
