#pragma once
#include "engine/core/Engine.h"

namespace game::SortingImages {
// The sorting game's components.
void RegisterComponents(engine::ComponentRegistry& registry);
}  // namespace game::SortingImages
