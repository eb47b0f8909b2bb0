#pragma once
// Plugs 2D physics into an engine: the PhysicsSystem (world, 50 Hz steps, trigger calls) and
// the component types Rigidbody2D, CircleCollider2D, BoxCollider2D, PolygonCollider2D and
// HingeJoint2D. Queries go through Physics2D.
#include "engine/physics/PhysicsSystem.h"

namespace engine {

class Engine;

// Call once per engine, before scenes load. The engine owns what it creates.
void RegisterPhysicsModule(Engine& engine);

// The engine's physics system (nullptr when the module is not registered).
PhysicsSystem* GetPhysicsSystem(Engine& engine);

}  // namespace engine
