#include "game/GameModule.h"

namespace game {
void RegisterGameComponents(engine::ComponentRegistry&) {}
}  // namespace game
