#pragma once
namespace engine {
class ComponentRegistry;
}

namespace game {
// Registers every game component type with the engine.
void RegisterGameComponents(engine::ComponentRegistry& registry);
}  // namespace game
