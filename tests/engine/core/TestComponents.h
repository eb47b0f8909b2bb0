/*
 * Gives engine tests a component that turns each lifecycle callback into an "id:phase" string in
 * one shared list, so a test can compare the order of calls across several objects. The same
 * component reflects fields of many kinds, from scalars and an enum to containers, references and
 * an event, together with methods that count, take an argument or throw. The fixture empties the
 * list and registers the component types on its own engine before the test body runs.
 */
#pragma once
// Small components that record what the engine does to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace testing_core {

// The static inside an inline function is one list for the whole program, so entries outlive a
// test until something clears them.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

enum class Mood { Calm, Happy, Sleepy };
QUILLARY_ENUM(Mood, "Calm", "Happy", "Sleepy")

struct Tracker : engine::Component {
    std::string id = "t";
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    Mood mood = Mood::Calm;
    engine::Vec3 offset{0, 0, 0};
    engine::Color tint = engine::Color::White();
    std::vector<int> numbers;
    std::map<std::string, float> weights;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Object> buddy;
    engine::Ref<Tracker> peer;
    std::vector<engine::Ref<engine::Transform>> points;
    engine::Event<> onPoke;
    int pokes = 0;
    static inline int instances = 0;

    // Uses the id as it stands at the moment of the call: an untouched tracker records "t:create",
    // and a renamed one changes its prefix from then on.
    void Log(const std::string& what) { Calls().push_back(id + ":" + what); }
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { Log("start"); }
    void OnUpdate() override { Log("update"); }
    void OnLateUpdate() override { Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }
    void Poke() { ++pokes; }
    void AddPokes(int n) { pokes += n; }
    void Throw() { throw std::runtime_error("boom"); }

    void Reflect(engine::Reflector& r) override {
        r.Field("id", id);
        r.Field("count", count);
        r.Field("speed", speed);
        r.Field("flag", flag);
        r.Field("mood", mood);
        r.Field("offset", offset);
        r.Field("tint", tint);
        r.Field("numbers", numbers);
        r.Field("weights", weights);
        r.Field("target", target);
        r.Field("buddy", buddy);
        r.Field("peer", peer);
        r.Field("points", points);
        r.Field("onPoke", onPoke);
        r.Method("Poke", &Tracker::Poke);
        r.Method("AddPokes", &Tracker::AddPokes);
        r.Method("Throw", &Tracker::Throw);
    }
    static void ReflectStatics(engine::Reflector& r) { r.Static("instances", instances); }
};

// Runs before Tracker in every phase.
struct Early : Tracker {
    // Runs after the base initializer has set "t", so the records read "early:..." unless id is
    // written again later.
    Early() { id = "early"; }
};

inline void RegisterTestComponents(engine::Engine& e) {
    e.registry().Register<Tracker>("Tracker");
    e.registry().Register<Early>("Early", -100);
}

inline engine::EngineConfig TestConfig() {
    engine::EngineConfig c;
    c.contentRoots = {QUILLARY_TEST_CONTENT};
    return c;
}

// An engine with the test components, a clean log and a clean call record.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        RegisterTestComponents(engine);
    }
    // Built before SetUp runs, so whatever its construction logs is cleared before the test body
    // starts.
    engine::Engine engine{TestConfig()};
    const double dt = 1.0 / 60;
};

}  // namespace testing_core
