// The rope scene in play (four ropes of about 15 hinged links, their tiles pushed sideways every
// two seconds so the chains keep swinging) and the snake sliding along its letter: the update
// alone, and update + render at 1280x720 with the software renderer, with heap allocations
// counted per frame. Budgets: update 0.3 ms, update + render 4 ms (budget_ms). The update
// allocates nothing; drawing the rope scene makes a few prescaled copies (about one frame in
// twenty) as a swinging tile passes upright at a pixel size not drawn lately.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderModule.h"
#include "game/minigames/rope/Head.h"
#include "game/minigames/snake/Snake.h"
#include "runtime/Runtime.h"
#include "support/CountingAllocator.h"
#include "support/SceneEngine.h"

using bench::allocations;

namespace {

constexpr int kWarmUpFrames = 600;  // past the first pictures and glyphs, and the idle hint's first showing

void ScenePlaying(benchmark::State& state, const char* scene, bool render) {
    const bench::ScratchPrefs prefs("rope");
    auto eng = bench::MakeSceneEngine(prefs);
    if (!eng->LoadSceneNow(scene)) return state.SkipWithError("the scene did not load");
    std::unique_ptr<engine::OffscreenTarget> target;
    if (render) {
        std::string error;
        target = engine::OffscreenTarget::Create(1280, 720, error);
        if (!target) return state.SkipWithError(error.c_str());
    }
    std::vector<game::CutTheRope::Head*> heads;
    int64_t frames = 0;
    auto frame = [&] {
        // Every two seconds the tiles get a push, left and right in turn.
        if (frames % 120 == 0)
            for (auto* head : heads)
                if (auto* body = head->object().GetComponent<engine::Rigidbody2D>())
                    body->velocity = {frames % 240 == 0 ? 3.f : -3.f, 0};
        ++frames;
        eng->Frame(1.0 / 60);
        if (target) {
            engine::RenderScene(*eng, *target);
            target->Present();
        }
    };
    eng->Frame(1.0 / 60);
    heads = eng->FindObjectsOfType<game::CutTheRope::Head>();
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    if (std::string(scene) == "Snake" && !eng->FindObjectOfType<game::Snake>())
        return state.SkipWithError("no snake in the scene");
    int64_t measured = 0;
    uint64_t made = 0;
    for (auto _ : state) {
        // Counted around the frame alone: the benchmark library allocates as the loop starts.
        const uint64_t a = allocations.load();
        frame();
        made += allocations.load() - a;
        ++measured;
    }
    state.counters["ropes"] = static_cast<double>(heads.size());
    state.counters["allocs_per_frame"] = measured ? static_cast<double>(made) / static_cast<double>(measured) : 0;
    state.counters["budget_ms"] = render ? 4.0 : 0.3;
    eng.reset();
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    for (const char* scene : {"Rope", "Snake"})
        for (bool render : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_") + scene + "InPlay/" + (render ? "update+render" : "update")).c_str(),
                [scene, render](benchmark::State& s) { ScenePlaying(s, scene, render); })
                ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
