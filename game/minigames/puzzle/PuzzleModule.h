#pragma once
// The puzzle game and its level pages register their components here.
namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterPuzzleComponents(engine::ComponentRegistry& registry);
}
