#pragma once
// A headless engine for a scene benchmark: the app's modules, a 1280x720 screen and a scratch
// preference file. Declare the ScratchPrefs before the engine, so the file goes after the engine
// has closed it, on every way out of the benchmark.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "runtime/Runtime.h"

namespace bench {

class ScratchPrefs {
public:
    explicit ScratchPrefs(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("quillary-" + tag + "-bench-" + std::to_string(::getpid()) + ".db")) {}
    ~ScratchPrefs() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix, ec);
    }
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::unique_ptr<engine::Engine> MakeSceneEngine(const ScratchPrefs& prefs) {
    engine::EngineConfig config;
    config.contentRoots = app::DefaultContentRoots();
    config.screenWidth = 1280;
    config.screenHeight = 720;
    auto eng = std::make_unique<engine::Engine>(config);
    app::RunOptions options;
    options.headless = true;
    options.prefsFile = prefs.path().string();
    app::SetUpEngine(*eng, options);
    return eng;
}

}  // namespace bench
