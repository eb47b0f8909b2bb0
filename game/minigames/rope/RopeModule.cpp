/*
 * Ties the rope game's five component classes to the string names the registry knows them by; some
 * names carry a CutTheRope prefix and others are bare, whatever the C++ namespace.
 */
#include "game/minigames/rope/RopeModule.h"

#include "engine/core/Engine.h"
#include "game/minigames/rope/GameController.h"
#include "game/minigames/rope/Head.h"
#include "game/minigames/rope/LetterRounds.h"
#include "game/minigames/rope/Link.h"
#include "game/minigames/rope/Rope.h"

namespace game::CutTheRope {

void RegisterRopeComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameController>("CutTheRope.GameController");
    registry.Register<Rope>("Rope");
    registry.Register<Link>("Link");
    registry.Register<Head>("Head");
    registry.Register<LetterRounds>("CutTheRope.LetterRounds");
}

}  // namespace game::CutTheRope
