// Every game's robot player, by the game's scene name (see ScenePlayer.h for how to add one).
#include "game/minigames/balloons/BalloonsPlayer.h"
#include "game/minigames/puzzle/PuzzlePlayer.h"
#include "game/minigames/rope/RopePlayer.h"
#include "game/minigames/snake/SnakePlayer.h"
#include "game/minigames/sorting/SortingPlayer.h"
#include "game/minigames/tanween/TanweenPlayer.h"
#include "game/robot/ScenePlayer.h"

namespace game {

void RegisterScenePlayers() {
    // One line per game: ScenePlayers::Add("Balloons", MakePlayer<BalloonsPlayer>);
    ScenePlayers::Add("Balloons", MakePlayer<BalloonsPlayer>);
    ScenePlayers::Add("PuzzleLevels", MakePlayer<PuzzleLevelsPlayer>);
    ScenePlayers::Add("Puzzle", MakePlayer<PuzzlePlayer>);
    ScenePlayers::Add("Sorting", MakePlayer<SortingImages::SortingPlayer>);
    ScenePlayers::Add("Tanween", MakePlayer<Tanween::TanweenPlayer>);
    ScenePlayers::Add("Rope", MakePlayer<CutTheRope::RopePlayer>);
    ScenePlayers::Add("Snake", MakePlayer<SnakePlayer>);
}

}  // namespace game
