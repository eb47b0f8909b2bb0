#pragma once
// A test's engine on the shipped content, set up as the runner sets it up, with a scratch
// preferences file of its own (named by the test) that goes with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "runtime/Runtime.h"

class ShippedEngineTest : public ::testing::Test {
protected:
    explicit ShippedEngineTest(const std::string& tag) {
        namespace fs = std::filesystem;
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        prefs = fs::temp_directory_path() / ("quillary-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        engine::EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        config.screenWidth = 1280;
        config.screenHeight = 720;
        engine = std::make_unique<engine::Engine>(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(*engine, options);
    }
    ~ShippedEngineTest() override {
        engine.reset();
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + side);
    }

    std::filesystem::path prefs;
    std::unique_ptr<engine::Engine> engine;
};
