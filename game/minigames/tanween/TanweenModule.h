#pragma once
#include "engine/core/Engine.h"

namespace game::Tanween {
// The tanween quiz's components.
void RegisterComponents(engine::ComponentRegistry& registry);
}  // namespace game::Tanween
