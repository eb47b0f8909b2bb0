/*
 * Builds a new Engine for each test and lets the test step its clock by hand. The fixture's
 * constructor clears the game's statics, installs the preference store, then registers the engine
 * modules and the game's components, so a test body can load a scene from JSON text straight away.
 * The statics outlive any one engine, which is why they are cleared both before and after a test.
 */
#pragma once
// An engine with the game's components, a scratch preference store and the game's
// process-wide statics cleared, for the game's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderModule.h"
#include "game/GameModule.h"
#include "game/common/AudioSources.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"
#include "game/tracing/MainManager.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/UserTraceInput.h"
#include "game/tracing_game/ABCGameManager.h"

namespace gametest {

// Builds a path no other call shares. Test "B/0" of suite "A" in process 1234 gets
// "A_B_0-1234-1.db" on the first call and a name ending in "-2.db" on the second. Outside a
// running test the name starts with "x_y".
inline std::string ScratchPrefsPath() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info ? info->test_suite_name() : "x") + "_" + (info ? info->name() : "y");
    // Parameterized tests have slashes in their names, which the path would take for folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = std::filesystem::path(::testing::TempDir()) / "quillary-game-tests";
    std::filesystem::create_directories(dir);
    auto path = dir / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".db");
    // Process ids are reused, so a file left by an earlier run could bear the same name and bring
    // its stored values along.
    std::filesystem::remove(path);
    return path.string();
}

// A static that the game's code keeps between scenes needs a line here, or its value carries over
// into the next test of the process.
inline void ClearGameStatics() {
    game::ShapesManager::shapesManagerReference.clear();
    game::ShapesManager::shapesManagers.clear();
    game::ShapesManager::Shape::selectedShapeID = 0;
    game::MainManager::Instance.Reset();
    game::UserTraceInput::instance.Reset();
    game::AudioSources::instance.Reset();
    game::ABCGameManager::instance.Reset();
    game::PuzzleAlbumManager::Instance.Reset();
}

class GameTest : public ::testing::Test {
protected:
    GameTest() : engine(Config()) {
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        ClearGameStatics();
        prefsPath = ScratchPrefsPath();
        // The engine owns the store; prefs only borrows it and is valid as long as the engine
        // lives.
        prefs = &engine.SetService(std::make_unique<engine::Prefs>(prefsPath));
        engine::AudioMixerOptions audio;
        audio.openDevice = false;  // the engine clock decides what plays; no device needed
        engine::RegisterAudioModule(engine, audio);
        engine::RegisterAnimModule(engine);
        engine::RegisterRenderModule(engine);
        engine::RegisterPhysicsModule(engine);
        game::RegisterGameComponents(engine.registry());
    }
    // The destructor's body runs before the members are destroyed, so the statics are cleared
    // while the engine still exists.
    ~GameTest() override { ClearGameStatics(); }

    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.contentRoots = {QUILLARY_TEST_CONTENT};
        return c;
    }
    // Loads a scene from JSON text and runs one frame so every component has started.
    void LoadAndStart(const std::string& name, const std::string& json) {
        // A failed load ends this helper but not the test that called it, so the frame below is
        // skipped and the test body goes on.
        ASSERT_TRUE(engine.LoadSceneFromText(name, json, name + ".json"));
        engine.Frame(dt);
    }
    void Frames(int n, double step = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(step);
    }

    engine::Engine engine;
    std::string prefsPath;
    engine::Prefs* prefs = nullptr;
    const double dt = 1.0 / 60;
};

}  // namespace gametest
