// Loading a shipped clip: the mixer decodes it whole when it is first played. Effects and the
// music ship as WAV, speech as Ogg.
// Run: build/release/bench/clip_decode_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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

void BM_DecodeClip(benchmark::State& state, const std::string& clip) {
    Log::SetEcho(false);
    AudioMixerOptions options;
    options.openDevice = false;
    AudioMixer mixer(options);
    const std::string path = Shipped(clip);
    if (path.empty()) {
        state.SkipWithError(("no shipped clip " + clip).c_str());
        return;
    }
    std::string error;
    double seconds = 0;
    for (auto _ : state) {
        auto c = mixer.LoadClip(path, clip, error);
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

BENCHMARK_CAPTURE(BM_DecodeClip, effect_wav, std::string("sfx/correct"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, letter_ogg, std::string("letters/baa"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, word_ogg_longest, std::string("words/ghain-gorilla"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeClip, music_wav, std::string("music/background"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
