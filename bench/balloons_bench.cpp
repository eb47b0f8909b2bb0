// The balloons scene in play with 20 balloons in flight (a balloon every 0.2 s rising for about
// 4 s, up to the escape line under the buttons): the update alone, and update + render at
// 1280x720 with the software renderer. Heap allocations are counted per frame, and apart for the
// frames in which a balloon is made or removed (a new balloon is a copy of its template: its
// objects and components are new). Budgets: update 0.3 ms, update + render 4 ms (budget_ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "game/minigames/balloons/BalloonSpwaner.h"
#include "runtime/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/SceneEngine.h"

using bench::allocations;

namespace {

constexpr float kSpawnDelay = 0.2f;  // seconds: about 20 balloons in flight
constexpr int kWarmUpFrames = 900;   // past the first balloons' pictures and the first removals

void BalloonsInFlight(benchmark::State& state, bool render) {
    const bench::ScratchPrefs prefs("balloons");
    auto eng = bench::MakeSceneEngine(prefs);
    if (!eng->LoadSceneNow("Balloons")) return state.SkipWithError("scene Balloons did not load");
    eng->Frame(1.0 / 60);
    engine::Object* gc = eng->Find("Game Controller");
    auto* spawner = gc ? gc->GetComponent<game::BalloonSpwaner>() : nullptr;
    engine::Object* balloons = eng->Find("Balloons");
    if (!spawner || !balloons) return state.SkipWithError("no spawner or no 'Balloons' in scene Balloons");
    spawner->spawnDelay = kSpawnDelay;
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    auto frame = [&] {
        eng->Frame(1.0 / 60);
        if (target) {
            engine::RenderScene(*eng, *target);
            target->Present();
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    int64_t frames = 0, quiet = 0, inFlight = 0;
    uint64_t all = 0, quietAllocs = 0;
    for (auto _ : state) {
        const int before = balloons->transform().childCount();
        const engine::Transform* firstBefore = before ? balloons->transform().GetChild(0) : nullptr;
        const engine::Transform* lastBefore = before ? balloons->transform().GetChild(before - 1) : nullptr;
        const uint64_t a = allocations.load();
        frame();
        const uint64_t made = allocations.load() - a;
        state.PauseTiming();
        const int after = balloons->transform().childCount();
        all += made;
        // A frame in which no balloon was made (it comes last) or removed (the oldest, first).
        if (after == before && (!after || (balloons->transform().GetChild(0) == firstBefore &&
                                           balloons->transform().GetChild(after - 1) == lastBefore))) {
            ++quiet;
            quietAllocs += made;
        }
        inFlight += after;
        ++frames;
        state.ResumeTiming();
    }
    state.counters["balloons"] = frames ? static_cast<double>(inFlight) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(all) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_quiet_frame"] =
        quiet ? static_cast<double>(quietAllocs) / static_cast<double>(quiet) : 0;
    state.counters["budget_ms"] = render ? 4.0 : 0.3;
    eng.reset();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    benchmark::RegisterBenchmark("BM_BalloonsInFlight/update", [](benchmark::State& s) {
        BalloonsInFlight(s, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_BalloonsInFlight/update+render", [](benchmark::State& s) {
        BalloonsInFlight(s, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
