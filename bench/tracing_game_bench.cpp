// The tracing scene while the robot child traces: one frame's update (no drawing), the stroke
// smoothing a long line-mode stroke costs per drawn point, and the "trace a word" button.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "game/tracing/Line.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/Runtime.h"
#include "support/SceneEngine.h"

namespace {

void BM_TracingFrameWhileRobotTraces(benchmark::State& state) {
    engine::Log::SetEcho(false);
    bench::ScratchPrefs prefs("tgame");
    auto e = bench::MakeSceneEngine(prefs);
    game::ShapesManager::Shape::selectedShapeID = static_cast<int>(state.range(0));
    if (!e->LoadSceneNow("Game")) return state.SkipWithError("scene Game did not load");
    const double dt = 1.0 / 60;
    e->Frame(dt);
    auto robot = std::make_unique<game::RobotChild>(*e);
    int letters = 0;
    for (auto _ : state) {
        robot->Step(static_cast<float>(dt));
        e->Frame(dt);
        if (robot->LetterFinished()) {
            state.PauseTiming();
            ++letters;
            game::ABCGameManager::instance->RepeatShape();
            robot = std::make_unique<game::RobotChild>(*e);
            state.ResumeTiming();
        }
    }
    state.counters["letters"] = letters;
}
// The letter's index in the catalogue: 0 alif (one stroke), 2 taa (three strokes).
BENCHMARK(BM_TracingFrameWhileRobotTraces)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The "trace a word" button on the shipped scene: the letter's word built in place of what is
// shown (three letters, سُلَّم), and the frame in which its letters start.
void BM_TraceWordButton(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto prefs =
        std::filesystem::temp_directory_path() / ("quillary-word-bench-" + std::to_string(::getpid()) + ".db");
    {
        engine::EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        engine::Engine e(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(e, options);
        game::ShapesManager::Shape::selectedShapeID = 11;
        if (!e.LoadSceneNow("Game")) {
            state.SkipWithError("Game scene missing");
            return;
        }
        const double dt = 1.0 / 60;
        e.Frame(dt);
        for (auto _ : state) {
            if (!game::ABCGameManager::instance->BuildWord()) {
                state.SkipWithError("no word to build");
                break;
            }
            e.Frame(dt);
        }
    }
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_TraceWordButton)->Unit(benchmark::kMicrosecond);

// Line mode smooths the whole stroke after every drawn point.
void BM_BezierInterpolate300(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine e;
    app::RunOptions options;
    options.headless = true;
    const auto prefs =
        std::filesystem::temp_directory_path() / ("quillary-tgame-bench2-" + std::to_string(::getpid()) + ".db");
    options.prefsFile = prefs.string();
    app::SetUpEngine(e, options);
    engine::Object* o = e.CreateObject("Stroke");
    o->AddComponent<engine::LineRenderer>()->useWorldSpace = false;
    auto* line = o->AddComponent<game::Line>();
    for (int i = 0; i < 300; ++i) {
        float a = 6.0f * static_cast<float>(i) / 300.0f;
        line->AddPoint({800.0f * std::cos(a) * (1 + 0.1f * a), 800.0f * std::sin(a), 0});
    }
    for (auto _ : state) {
        line->BezierInterpolate(0.3f);
        benchmark::DoNotOptimize(line->bezierDrawingPoints.data());
    }
    state.counters["kept"] = line->GetPointsCount();
    state.counters["drawn"] = static_cast<double>(line->bezierDrawingPoints.size());
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_BezierInterpolate300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
