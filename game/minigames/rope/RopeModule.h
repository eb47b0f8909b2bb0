#pragma once
namespace engine {
class ComponentRegistry;
}

namespace game::CutTheRope {
// Registers the rope game's components.
void RegisterRopeComponents(engine::ComponentRegistry& registry);
}  // namespace game::CutTheRope
