// A frame of every scene in the content folders (found at run time, so the game's scenes join
// as they arrive) with a finger dragging in circles: the update alone, and update + render at
// 1280x720 with the software renderer. Heap allocations per frame come from a counting
// operator new in this binary. Budgets: update 0.3 ms, update + render 4 ms (budget_ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "game/robot/ScenePlayer.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/SceneEngine.h"

using bench::allocations;

namespace {

std::vector<std::string> SceneNames() {
    std::set<std::string> names;
    for (const auto& root : app::DefaultContentRoots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "scenes", ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

struct SceneRun {
    explicit SceneRun(const std::string& scene) : prefs("scene"), engine(bench::MakeSceneEngine(prefs)) {
        ok = engine->LoadSceneNow(scene);
        engine->input().QueuePointer(Finger(), true);
    }
    // A finger going round the middle of the screen, one step a frame.
    engine::Vec2 Finger() {
        const float a = static_cast<float>(step++) * 0.05f;
        return {640 + 200 * std::cos(a), 360 + 150 * std::sin(a)};
    }
    void Frame() {
        engine->input().QueueMove(Finger());
        engine->Frame(1.0 / 60);
    }

    bench::ScratchPrefs prefs;  // before the engine: the file goes after the engine closed it
    std::unique_ptr<engine::Engine> engine;
    bool ok = false;
    int step = 0;
};

constexpr int kWarmUpFrames = 900;

void RunFrames(benchmark::State& state, const std::string& scene, bool render, double budgetMs) {
    SceneRun run(scene);
    if (!run.ok) return state.SkipWithError(("scene " + scene + " did not load").c_str());
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    // Past start-up work (first layout, atlas pages, lazy loads, the words' opening show):
    // the steady state.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        run.Frame();
        if (target) engine::RenderScene(*run.engine, *target);
    }
    const uint64_t before = allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        run.Frame();
        if (target) {
            engine::RenderScene(*run.engine, *target);
            target->Present();
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames) : 0;
    state.counters["budget_ms"] = budgetMs;
}

// The tracing scene while the robot child traces the letter over and over: strokes begin and
// end, fills run, guide points come and go. Starting the letter again is not counted.
void RobotTraces(benchmark::State& state, bool render) {
    SceneRun run("Game");
    if (!run.ok) return state.SkipWithError("scene Game did not load");
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    run.engine->input().QueuePointer(run.Finger(), false);
    const float dt = 1.0f / 60;
    auto robot = std::make_unique<game::RobotChild>(*run.engine);
    // The robot's own work (it reads the letter's curves) is not the game's: not counted.
    auto frame = [&] {
        run.engine->Frame(dt);
        if (target) {
            engine::RenderScene(*run.engine, *target);
            target->Present();
        }
    };
    auto again = [&] {
        if (!robot->LetterFinished()) return false;
        game::ABCGameManager::instance->RepeatShape();
        robot = std::make_unique<game::RobotChild>(*run.engine);
        frame();  // the fresh letter's first frame builds its colliders
        return true;
    };
    // One whole letter first: every stroke's pictures, glyphs and sounds have been met.
    for (int i = 0; i < 3600 && !again(); ++i) {
        robot->Step(dt);
        frame();
    }
    int64_t frames = 0, counted = 0;
    for (auto _ : state) {
        robot->Step(dt);
        const uint64_t before = allocations.load();
        frame();
        counted += static_cast<int64_t>(allocations.load() - before);
        ++frames;
        state.PauseTiming();
        again();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(counted) / static_cast<double>(frames) : 0;
    state.counters["budget_ms"] = render ? 4.0 : 0.3;
}

// A game scene while its robot player plays it through the pointer: bricks dragged, balloons
// popped. The player's own work is not counted, nor starting the scene again once the game is
// over (or has moved on to another scene).
void PlayerPlays(benchmark::State& state, const std::string& scene, bool render) {
    SceneRun run(scene);
    if (!run.ok) return state.SkipWithError(("scene " + scene + " did not load").c_str());
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    run.engine->input().QueuePointer(run.Finger(), false);
    const float dt = 1.0f / 60;
    auto player = game::ScenePlayers::Make(scene, *run.engine);
    auto frame = [&] {
        run.engine->Frame(dt);
        if (target) {
            engine::RenderScene(*run.engine, *target);
            target->Present();
        }
    };
    auto again = [&] {
        if (!player->finished() && run.engine->activeSceneName() == scene) return false;
        run.engine->LoadSceneNow(scene);
        player = game::ScenePlayers::Make(scene, *run.engine);
        frame();
        return true;
    };
    // One whole game first: its pictures, glyphs and sounds have been met.
    for (int i = 0; i < 3600 && !again(); ++i) {
        player->Step(dt);
        frame();
    }
    int64_t frames = 0, counted = 0;
    for (auto _ : state) {
        player->Step(dt);
        const uint64_t before = allocations.load();
        frame();
        counted += static_cast<int64_t>(allocations.load() - before);
        ++frames;
        state.PauseTiming();
        again();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(counted) / static_cast<double>(frames) : 0;
    state.counters["budget_ms"] = render ? 4.0 : 0.3;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    for (const std::string& scene : SceneNames()) {
        benchmark::RegisterBenchmark(("BM_SceneFrameUpdate/" + scene).c_str(), [scene](benchmark::State& s) {
            RunFrames(s, scene, false, 0.3);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_SceneFrameUpdateRender/" + scene).c_str(), [scene](benchmark::State& s) {
            RunFrames(s, scene, true, 4.0);
        })->Unit(benchmark::kMicrosecond);
    }
    game::RegisterScenePlayers();
    for (const std::string& scene : game::ScenePlayers::Scenes()) {
        if (scene == "PuzzleLevels") continue;  // its game goes on in "Puzzle", measured there
        benchmark::RegisterBenchmark(("BM_GameFrameWhilePlayerPlays/" + scene + "/update").c_str(),
                                     [scene](benchmark::State& s) { PlayerPlays(s, scene, false); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_GameFrameWhilePlayerPlays/" + scene + "/update+render").c_str(),
                                     [scene](benchmark::State& s) { PlayerPlays(s, scene, true); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_GameFrameWhileRobotTraces/update", [](benchmark::State& s) {
        RobotTraces(s, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_GameFrameWhileRobotTraces/update+render", [](benchmark::State& s) {
        RobotTraces(s, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
