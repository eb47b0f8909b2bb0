#pragma once
// Plugs animation into an engine: the Animator component, the controller loader
// ("<root>/animators/<name>.json", with curves checked against the registered component types)
// and the animation system that evaluates every animator once per frame, after late update.
namespace engine {

class Engine;

// Call once per engine, before scenes load. Field curves are checked against the component
// types registered when the controller first loads.
void RegisterAnimModule(Engine& engine);

}  // namespace engine
