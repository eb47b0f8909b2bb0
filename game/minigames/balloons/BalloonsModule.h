#pragma once
// The balloons game's components, registered with the game's others.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterBalloonsComponents(engine::ComponentRegistry& registry);

}  // namespace game
