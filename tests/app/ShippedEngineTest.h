#pragma once
// A test's engine on the shipped content, set up as the runner sets it up, with a scratch
// preferences file of its own (named by the test) that goes with it; and the same engine for a
// test that makes several, one per screen size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "runtime/Runtime.h"

// A fresh log and a headless engine on the shipped content, set up as the runner sets it up, at
// width x height, keeping its preferences in `prefsFile`.
inline std::unique_ptr<engine::Engine> MakeShippedEngine(const std::string& prefsFile, int width = 1280,
                                                         int height = 720) {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    engine::EngineConfig config;
    config.contentRoots = app::DefaultContentRoots();
    config.screenWidth = width;
    config.screenHeight = height;
    auto made = std::make_unique<engine::Engine>(config);
    app::RunOptions options;
    options.headless = true;
    options.prefsFile = prefsFile;
    app::SetUpEngine(*made, options);
    return made;
}

// The preferences file and the files SQLite keeps beside it.
inline void RemovePrefsFile(const std::string& prefsFile) {
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(prefsFile + side, ec);
}

// A scratch preferences file in the temporary folder, named by `tag` and the process.
inline std::string ScratchPrefsPath(const std::string& tag) {
    return (std::filesystem::temp_directory_path() / ("quillary-" + tag + "-" + std::to_string(::getpid()) + ".db"))
        .string();
}

class ShippedEngineTest : public ::testing::Test {
protected:
    explicit ShippedEngineTest(const std::string& tag, int width = 1280, int height = 720)
        : prefs(ScratchPrefsPath(tag + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine(MakeShippedEngine(prefs.string(), width, height)) {}
    ~ShippedEngineTest() override {
        engine.reset();
        RemovePrefsFile(prefs.string());
    }

    std::filesystem::path prefs;
    std::unique_ptr<engine::Engine> engine;
};
