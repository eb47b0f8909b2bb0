// Engine core costs: object churn, one frame of many live components, template copies.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// Gives the frame benchmark something to call, since its OnUpdate does almost nothing and what is
// left is mostly the engine's own cost per component.
struct Trivial : Component {
    int ticks = 0;
    float value = 1;
    void OnUpdate() override { ++ticks; }
    void Reflect(Reflector& r) override {
        r.Field("ticks", ticks);
        r.Field("value", value);
    }
};
// Its references, one single and one list, give the clone benchmark links between objects to copy
// as well as plain values.
struct Holder : Component {
    Ref<Transform> target;
    std::vector<Ref<Object>> others;
    void Reflect(Reflector& r) override {
        r.Field("target", target);
        r.Field("others", others);
    }
};
struct Quiet : Component {
    std::string name = "quiet";
    void Reflect(Reflector& r) override { r.Field("name", name); }
};

void Register(Engine& e) {
    Log::SetEcho(false);
    e.registry().Register<Trivial>("Trivial");
    e.registry().Register<Holder>("Holder");
    e.registry().Register<Quiet>("Quiet");
}
}  // namespace

static void BM_CreateDestroy10kObjectsWith3Components(benchmark::State& state) {
    Engine engine;
    Register(engine);
    std::vector<Object*> objs(10000);
    for (auto _ : state) {
        for (auto& o : objs) {
            o = engine.CreateObject("o");
            o->AddComponent<Trivial>();
            o->AddComponent<Holder>();
            o->AddComponent<Quiet>();
        }
        for (auto* o : objs) engine.Destroy(o);
        // Timed together with the loop above, so any work that Destroy leaves for the frame is
        // counted too.
        engine.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_CreateDestroy10kObjectsWith3Components)->Unit(benchmark::kMillisecond);

static void BM_Frame10kLiveComponents(benchmark::State& state) {
    Engine engine;
    Register(engine);
    for (int i = 0; i < 10000; ++i) engine.CreateObject("o")->AddComponent<Trivial>();
    // Runs one frame before timing starts, so first-frame work on the new components stays out of
    // the result.
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
}
BENCHMARK(BM_Frame10kLiveComponents)->Unit(benchmark::kMicrosecond);

static void BM_Clone200ObjectTemplate(benchmark::State& state) {
    Engine engine;
    Register(engine);
    Object* tpl = engine.CreateTemplate("big");
    std::vector<Object*> all{tpl};
    for (int i = 1; i < 200; ++i) {
        // Integer division gives each parent up to four children and picks an index below i, so
        // the parent is already in the list. Object 199 hangs under 49, then 12, then 3, then the
        // root.
        Object* o = engine.CreateObject("n" + std::to_string(i), &all[static_cast<size_t>(i / 4)]->transform());
        auto* h = o->AddComponent<Holder>();
        // Object 199 points at object 99. This target and the two entries below stay inside the
        // template's own tree.
        h->target = &all[static_cast<size_t>(i / 2)]->transform();
        h->others = {tpl, o};
        o->AddComponent<Trivial>();
        all.push_back(o);
    }
    for (auto _ : state) {
        Object* copy = engine.Instantiate(*tpl);
        benchmark::DoNotOptimize(copy);
        // Removes the copy within the timed loop, so copies don't pile up and the figure covers
        // both making and removing one.
        engine.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_Clone200ObjectTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
