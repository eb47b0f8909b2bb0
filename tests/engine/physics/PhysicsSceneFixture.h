/*
 * Lets a test build a small physics scene in code and advance it in equal frames. SetUp registers
 * the physics module and the trigger recorder on a fresh engine before the test adds objects. The
 * helpers build on one another: an object is created and placed, a collider goes onto it, and a
 * ball gets a body as well.
 */
#pragma once
// An engine with the physics module and helpers to build small scenes in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::test {

// Records every trigger it hears about, by the other collider's object name.
class TriggerLog : public Component {
public:
    std::vector<std::string> entered;
    // Runs parallel to the names, index for index. These are plain pointers that own nothing,
    // while the names are copies and stay readable after the other object is gone.
    std::vector<Component*> others;
    void OnTriggerEnter(Component* other) override {
        entered.push_back(other->object().name);
        others.push_back(other);
    }
};

struct PhysicsScene : ::testing::Test {
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        RegisterPhysicsModule(engine);
        engine.registry().Register<TriggerLog>("TriggerLog");
    }
    // The echo setting is not tied to this engine, so it is switched back on for tests that run
    // later.
    void TearDown() override { Log::SetEcho(true); }

    Object* Make(const std::string& name, Vec2 at, Object* parent = nullptr) {
        Object* o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
        // The position is local: under a parent, "at" is measured in the parent's space.
        o->transform().localPosition = {at.x, at.y, 0};
        return o;
    }
    BoxCollider2D* Box(const std::string& name, Vec2 at, Vec2 size, Object* parent = nullptr) {
        auto* b = Make(name, at, parent)->AddComponent<BoxCollider2D>();
        b->size = size;
        return b;
    }
    CircleCollider2D* Circle(const std::string& name, Vec2 at, float radius, Object* parent = nullptr) {
        auto* c = Make(name, at, parent)->AddComponent<CircleCollider2D>();
        c->radius = radius;
        return c;
    }
    Rigidbody2D* Ball(const std::string& name, Vec2 at, float radius) {
        // Returns the body, not the collider; reach the circle through the body's object.
        return Circle(name, at, radius)->object().AddComponent<Rigidbody2D>();
    }
    // Names of the objects whose colliders contain the point, in query order.
    std::vector<std::string> At(Vec2 p, int mask = Physics2D::DefaultRaycastLayers) {
        std::vector<std::string> names;
        for (Collider2D* c : Physics2D::OverlapPointAll(p, mask)) names.push_back(c->object().name);
        return names;
    }
    void Frames(int n) {
        // Fifty frames make one second, and the distances and speeds the tests expect are worked
        // out from that.
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    // Dereferenced without a check, so the physics module must already be registered.
    PhysicsSystem& system() { return *GetPhysicsSystem(engine); }

    Engine engine;
};

}  // namespace engine::test
