// Stored preferences: cost of a durable save (one fsync) and of opening a store at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed when it ends.
struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/quillary-prefs-bench-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

// Set one int and save it: the price the game pays each time it stores progress.
void BM_SaveOneChangedInt(benchmark::State& state) {
    TempDir dir;
    engine::Prefs prefs(dir.path + "/prefs.db");
    for (int i = 0; i < 50; ++i) prefs.SetString("letter" + std::to_string(i), "done");
    prefs.Save();
    int counter = 0;
    for (auto _ : state) {
        prefs.SetInt("stars", ++counter);
        if (!prefs.Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneChangedInt)->Unit(benchmark::kMicrosecond);

// Open (with its integrity check) and read a store of a typical size.
void BM_OpenStore(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.path + "/prefs.db";
    {
        engine::Prefs prefs(path);
        for (int i = 0; i < 200; ++i) prefs.SetInt("key" + std::to_string(i), i);
        prefs.Save();
    }
    for (auto _ : state) {
        engine::Prefs prefs(path);
        benchmark::DoNotOptimize(prefs.GetInt("key7"));
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
