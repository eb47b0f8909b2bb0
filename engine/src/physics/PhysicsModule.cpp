/*
 * Installs physics on an engine: adds the system, registers its component types under their names
 * and contributes a section of counters to the engine's dump. Until this has run on an engine,
 * PhysicsSystem::Current() finds no system there.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsModule(Engine& engine) {
    auto& system = static_cast<PhysicsSystem&>(engine.AddSystem(std::make_unique<PhysicsSystem>(engine)));
    auto& reg = engine.registry();
    reg.Register<Rigidbody2D>("Rigidbody2D");
    reg.Register<CircleCollider2D>("CircleCollider2D");
    reg.Register<BoxCollider2D>("BoxCollider2D");
    reg.Register<PolygonCollider2D>("PolygonCollider2D");
    reg.Register<HingeJoint2D>("HingeJoint2D");
    // The dump callback is kept for later, so it captures the system's pointer by value and not a
    // reference to a local.
    PhysicsSystem* s = &system;
    engine.AddDumpSection("physics", [s] {
        // Builds a small JSON object by hand; the values are plain counts and need no escaping.
        return "{\"steps\": " + std::to_string(s->stepCount()) +
               ", \"bodies\": " + std::to_string(s->world().bodyCount()) +
               ", \"colliders\": " + std::to_string(s->world().colliderCount()) + "}";
    });
}

PhysicsSystem* GetPhysicsSystem(Engine& engine) {
    return engine.GetSystem<PhysicsSystem>();
}

}  // namespace engine
