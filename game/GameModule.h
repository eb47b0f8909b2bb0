#pragma once
namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {
// Registers every game component type with the engine.
void RegisterGameComponents(engine::ComponentRegistry& registry);
// The stored effects-mute flag silences every effect, whichever source plays it (after the
// UI kit is registered).
void RegisterGameSoundSwitches(engine::Engine& engine);
}  // namespace game
