// The sorting game and the tanween quiz in play: the robot child drags pictures into boxes
// and answers questions through the pointer, as in `--autoplay`. The update alone, and update +
// render at 1280x720 with the software renderer. Heap allocations are counted per frame, and
// apart for the quiet frames in which nothing happens but the finger moving (no sound starts and
// no object came or went in the last few frames, while what was made starts: a picture placed,
// a question asked or answered does one or both). The robot's own work and starting
// a finished round again are not counted. Budgets: update 0.3 ms, update + render 4 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "game/robot/ScenePlayer.h"
#include "runtime/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/SceneEngine.h"

using bench::allocations;

namespace {

constexpr int kWarmUpFrames = 1800;  // a whole round of sorting: every picture has been met
// Frames after an object comes or goes that still belong to it: it starts in the next frame, and
// a new picture's collider is first built at the physics step after that.
constexpr int kSettleFrames = 3;

void InPlay(benchmark::State& state, const std::string& scene, bool render) {
    const bench::ScratchPrefs prefs("sort");
    auto eng = bench::MakeSceneEngine(prefs);
    if (!eng->LoadSceneNow(scene)) return state.SkipWithError(("scene " + scene + " did not load").c_str());
    auto player = game::ScenePlayers::Make(scene, *eng);
    if (!player) return state.SkipWithError(("scene " + scene + " has no robot player").c_str());
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    const float dt = 1.0f / 60;
    auto frame = [&] {
        eng->Frame(dt);
        if (target) {
            engine::RenderScene(*eng, *target);
            target->Present();
        }
    };
    auto again = [&] {
        if (!player->finished()) return;
        eng->LoadSceneNow(scene);
        player = game::ScenePlayers::Make(scene, *eng);
    };
    auto* mixer = engine::GetAudioMixer(*eng);
    auto objects = [&] {
        size_t n = 0;
        eng->ForEachLiveObject([&n](engine::Object&) { ++n; });
        return n;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        player->Step(dt);
        frame();
        again();
    }
    int64_t frames = 0, quiet = 0;
    int sinceChange = 0;
    uint64_t all = 0, quietAllocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player->Step(dt);
        const size_t sounds = mixer ? mixer->startedSounds().size() : 0;
        const size_t live = objects();
        state.ResumeTiming();
        const uint64_t a = allocations.load();
        frame();
        const uint64_t made = allocations.load() - a;
        state.PauseTiming();
        all += made;
        sinceChange = objects() == live ? sinceChange + 1 : 0;
        if ((!mixer || mixer->startedSounds().size() == sounds) && sinceChange > kSettleFrames) {
            ++quiet;
            quietAllocs += made;
        }
        ++frames;
        again();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(all) / static_cast<double>(frames) : 0;
    state.counters["allocs_per_quiet_frame"] =
        quiet ? static_cast<double>(quietAllocs) / static_cast<double>(quiet) : 0;
    state.counters["budget_ms"] = render ? 4.0 : 0.3;
    player.reset();
    eng.reset();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    for (const std::string scene : {"Sorting", "Tanween"}) {
        benchmark::RegisterBenchmark(("BM_" + scene + "InPlay/update").c_str(), [scene](benchmark::State& s) {
            InPlay(s, scene, false);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_" + scene + "InPlay/update+render").c_str(), [scene](benchmark::State& s) {
            InPlay(s, scene, true);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
