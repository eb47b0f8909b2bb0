#pragma once
// An engine with render, audio (no device), prefs (a scratch file) and the UI kit, drawn into
// a small offscreen target whose size is the engine's screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/UiModule.h"

namespace engine::uitest {

inline EngineConfig Config() {
    EngineConfig c;
    c.contentRoots = {QUILLARY_TEST_CONTENT};
    return c;
}

class UiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 192, kHeight = 108;  // a tenth of the canvases' reference size
    static constexpr double kDt = 1.0 / 60;

    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        char pattern[] = "/tmp/quillary-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        prefsPath = dir + "/prefs.db";
        engine = std::make_unique<Engine>(Config());
        engine->SetScreenSize(kWidth, kHeight);
        RegisterPrefsModule(*engine, prefsPath);
        RegisterRenderModule(*engine);
        AudioMixerOptions audio;
        audio.openDevice = false;
        RegisterAudioModule(*engine, audio);
        RegisterUiModule(*engine);
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }

    Prefs& prefs() { return *engine->GetService<Prefs>(); }
    bool Load(const std::string& json) { return engine->LoadSceneFromText("Test", json, "test scene"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    // A tap (down one frame, up the next) at screen pixels.
    void Tap(Vec2 at) {
        engine->input().QueuePointer(at, true);
        engine->Frame(kDt);
        engine->input().QueuePointer(at, false);
        engine->Frame(kDt);
    }
    // The live scene drawn now; x from the left, y from the bottom.
    Color Probe(int x, int y) {
        std::string error;
        auto target = OffscreenTarget::Create(kWidth, kHeight, error);
        EXPECT_TRUE(target) << error;
        if (!target) return {};
        RenderScene(*engine, *target);
        return target->ReadPixel(x, y);
    }

    std::string dir, prefsPath;
    std::unique_ptr<Engine> engine;
};

}  // namespace engine::uitest
