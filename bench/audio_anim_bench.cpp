// Animators and audio sources over one frame. Run: build/release/bench/audio_anim_bench
#include <benchmark/benchmark.h>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Stands in for a renderer's colour.
struct Tint : Component {
    // On the Face child, the alpha of this colour is what the clip's fourth curve animates.
    Color color = Color::White();
    int pulses = 0;
    void Pulse() { ++pulses; }
    // The controller text finds these members by name, so "color" and "Pulse" must match its
    // "field" and "function" entries.
    void Reflect(Reflector& r) override {
        r.Field("color", color);
        r.Method("Pulse", &Tint::Pulse);
    }
};

// The bool "go" moves the layer from Idle to Pulse and back. Pulse loops every 0.6 s, about 36
// frames at 60 a second, with one event per loop. Three curves act on the animator's own object
// and the fourth on its child Face.
const char* kController = R"({
  "parameters": [{"name": "go", "type": "bool"}],
  "layers": [{
    "defaultState": "Idle",
    "states": [{"name": "Idle"}, {"name": "Pulse", "clip": "Pulse"}],
    "transitions": [{"from": "Idle", "to": "Pulse", "conditions": [{"parameter": "go"}]},
                    {"from": "any", "to": "Idle", "conditions": [{"parameter": "go", "mode": "false"}]}]
  }],
  "clips": {"Pulse": {"length": 0.6, "loop": true,
    "curves": [
      {"property": "localScale", "keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 1.2}, {"time": 0.6, "value": 1}]},
      {"property": "positionOffset", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.6, "value": [0, 0.5]}]},
      {"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.6, "value": 360}]},
      {"path": "Face", "component": "Tint", "field": "color.a", "keys": [{"time": 0, "value": 1}, {"time": 0.6, "value": 0.2}]}
    ],
    "events": [{"time": 0.3, "function": "Pulse"}]}}
})";

// Builds `count` animated objects, each with a Face child, and leaves them with "go" set, so that
// timing starts on running animations and not on set-up work.
struct AnimatorScene {
    explicit AnimatorScene(int count) {
        Log::SetEcho(false);
        // The name must equal the "component" entry in the controller's fourth curve.
        engine.registry().Register<Tint>("Tint");
        RegisterAnimModule(engine);
        std::string error;
        auto controller = AnimatorController::LoadFromText(kController, "bench", error);
        // A controller that fails to load stops the benchmark, as animators without one would give
        // a meaninglessly fast figure.
        if (!controller) throw std::runtime_error(error);
        engine.assets().Add<AnimatorController>("Bench", controller);
        for (int i = 0; i < count; ++i) {
            Object* o = engine.CreateObject("Letter" + std::to_string(i));
            o->AddComponent<Tint>();
            // The curve's "path" looks for a child with exactly this name.
            Object* face = engine.CreateObject("Face", &o->transform());
            face->AddComponent<Tint>();
            auto* a = o->AddComponent<Animator>();
            a->controller.name = "Bench";
            animators.push_back(a);
        }
        // One frame passes in the default state, then a second lets the animators act on the
        // changed parameter before anything is timed.
        engine.Frame(1.0 / 60);
        for (auto* a : animators) a->SetBool("go", true);
        engine.Frame(1.0 / 60);
    }
    Engine engine;
    // Plain pointers into objects the engine above holds; they are valid only as long as it lives.
    std::vector<Animator*> animators;
};

// 100 animators in a looping four-curve state: the animation step of one frame.
void BM_HundredAnimatorsEvaluate(benchmark::State& state) {
    AnimatorScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (auto* a : scene.animators) a->Evaluate(16667);
    // Counts animators, not passes: 10 iterations with 100 animators are 1000 items, so the rate
    // reads per animator.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HundredAnimatorsEvaluate)->Arg(100);

// The same through a whole engine frame (updates, systems, destroys) of 200 objects.
void BM_HundredAnimatorsEngineFrame(benchmark::State& state) {
    AnimatorScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.engine.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HundredAnimatorsEngineFrame)->Arg(100);

// Parameter traffic plus a state change on every animator each frame.
void BM_HundredAnimatorsSwitchingStates(benchmark::State& state) {
    // The scene leaves "go" true, so starting with false makes the very first pass a real change.
    // Flipping it after each pass keeps that up.
    AnimatorScene scene(100);
    bool go = false;
    for (auto _ : state) {
        for (auto* a : scene.animators) a->SetBool("go", go);
        go = !go;
        scene.engine.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_HundredAnimatorsSwitchingStates);

// 100 looping sources on a silent mixer: the audio bookkeeping of one frame plus a query each.
void BM_HundredAudioSourcesFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    RegisterAudioModule(engine, AudioMixerOptions{.openDevice = false});
    // The clip lasts 0.5 s, about 30 frames. Without looping the sources would run out early and
    // the rest of the benchmark would time stopped ones.
    auto clip = AudioClip::MakeSilent("tone", 0.5);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 100; ++i) {
        auto* s = engine.CreateObject("S" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = Asset<AudioClip>(clip, "tone");
        s->loop = true;
        s->Play();
        sources.push_back(s);
    }
    int playing = 0;
    for (auto _ : state) {
        engine.Frame(1.0 / 60);
        for (auto* s : sources) playing += s->isPlaying();
    }
    // Uses the sum, so the compiler cannot drop the isPlaying queries as dead work.
    benchmark::DoNotOptimize(playing);
}
BENCHMARK(BM_HundredAudioSourcesFrame);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
