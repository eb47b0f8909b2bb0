#include "game/minigames/puzzle/PuzzleModule.h"

#include "engine/core/Engine.h"
#include "game/letters/LevelsView.h"
#include "game/minigames/puzzle/BrickController.h"
#include "game/minigames/puzzle/PlayArea.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"
#include "game/minigames/puzzle/PuzzleGameController.h"
#include "game/minigames/puzzle/SlotController.h"

namespace game {

void RegisterPuzzleComponents(engine::ComponentRegistry& registry) {
    // The album is made with the other persistent managers, before any screen reads it.
    registry.Register<PuzzleAlbumManager>("PuzzleAlbumManager", -100);
    // The walls and the camera are placed before the first brick falls.
    registry.Register<PlayArea>("PlayArea", -50);
    registry.Register<PuzzleGameController>("PuzzleGameController");
    registry.Register<BrickController>("BrickController");
    registry.Register<SlotController>("SlotController");
    registry.Register<LevelsView>("LevelsView");
    registry.Register<LevelPage>("LevelPage");
    registry.Register<LevelButtonIcon>("LevelButtonIcon");
}

}  // namespace game
