// Loading a shipped clip. BM_DecodeClip: the whole decode (effects are WAV, speech Ogg; the
// music is only opened and measured, and streamed while it plays). BM_FirstPlayOnTheFrame:
// what the frame that first plays a clip pays, the Ogg decode itself going to the mixer's
// decoder thread.
// Run: build/release/bench/clip_decode_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "runtime/Runtime.h"

using namespace engine;

namespace {

std::string Shipped(const std::string& clip) {
    for (const auto& root : app::DefaultContentRoots())
        for (const char* ext : {".wav", ".ogg"}) {
            const auto path = std::filesystem::path(root) / "sounds" / (clip + ext);
            if (std::filesystem::exists(path)) return path.string();
        }
    return "";
}

void BM_DecodeClip(benchmark::State& state, const std::string& clip, ClipKind kind) {
    Log::SetEcho(false);
    AudioMixerOptions options;
    options.openDevice = false;
    options.decodeOnThread = false;
    AudioMixer mixer(options);
    const std::string path = Shipped(clip);
    if (path.empty()) {
        state.SkipWithError(("no shipped clip " + clip).c_str());
        return;
    }
    std::string error;
    double seconds = 0;
    for (auto _ : state) {
        auto c = mixer.LoadClip(path, clip, error, kind);
        if (!c) {
            state.SkipWithError(error.c_str());
            return;
        }
        seconds = c->length();
        benchmark::DoNotOptimize(c);
    }
    state.counters["clip_s"] = seconds;
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
}

BENCHMARK_CAPTURE(BM_DecodeClip, effect_wav, std::string("sfx/correct"), ClipKind::Effect)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, letter_ogg, std::string("letters/baa"), ClipKind::Other)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, word_ogg_longest, std::string("words/ghain-gorilla"), ClipKind::Other)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, music_ogg_stream_open, std::string("music/background"), ClipKind::Music)
    ->Unit(benchmark::kMillisecond);

void BM_FirstPlayOnTheFrame(benchmark::State& state, const std::string& clip) {
    Log::SetEcho(false);
    AudioMixer mixer(AudioMixerOptions{.openDevice = false});
    const std::string path = Shipped(clip);
    if (path.empty()) {
        state.SkipWithError(("no shipped clip " + clip).c_str());
        return;
    }
    std::string error;
    for (auto _ : state) {
        auto c = mixer.LoadClip(path, clip, error);
        if (!c) {
            state.SkipWithError(error.c_str());
            return;
        }
        mixer.StartVoice(*c, 1, false);
        state.PauseTiming();
        mixer.WaitForDecodes();
        mixer.StopAllVoices();
        state.ResumeTiming();
    }
}

// A tap's effect after the device went to sleep: the call that starts it opens the device again
// (here the silent driver, with the window's buffer size) and puts the sound on it.
void BM_EffectAfterTheDeviceSlept(benchmark::State& state) {
    Log::SetEcho(false);
    AudioMixer mixer;
    ManualAudioClock clock;
    mixer.SetClock(&clock);
    std::string error;
    auto clip = mixer.LoadClip(Shipped("sfx/correct"), "sfx/correct", error, ClipKind::Effect);
    if (!clip) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        mixer.StopAllVoices();
        mixer.Update();
        clock.Advance(3000000);
        mixer.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its helper thread has closed it
        if (!mixer.asleep()) {
            state.SkipWithError("the device did not go to sleep");
            return;
        }
        state.ResumeTiming();
        mixer.StartVoice(*clip, 1, false);
    }
    state.counters["sounding"] = mixer.ActiveVoiceCount();
}

BENCHMARK(BM_EffectAfterTheDeviceSlept)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_CAPTURE(BM_FirstPlayOnTheFrame, letter_ogg, std::string("letters/baa"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPlayOnTheFrame, word_ogg_longest, std::string("words/ghain-gorilla"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
