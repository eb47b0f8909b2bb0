#pragma once
namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers the snake game's components.
void RegisterSnakeComponents(engine::ComponentRegistry& registry);
}  // namespace game
