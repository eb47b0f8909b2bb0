// A game scene opened on its own (a test, a robot run, a deep link) brings the persistent
// objects it needs by placing the PersistentManagers template; the first copy of each wins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/AudioSources.h"
#include "game/tracing/MainManager.h"
#include "game/tracing/ShapesManager.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Holds nothing but a camera and the template, so when this scene is loaded first the managers
// counted below can come only from the template.
constexpr const char* kAloneScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Persistent Managers", "template": "PersistentManagers"}]})";

std::map<std::string, int> Counts(Engine& engine) {
    std::map<std::string, int> n;
    // Objects already marked for destruction are skipped, so a duplicate on its way out doesn't
    // count as a second copy.
    engine.ForEachLiveObject([&](Object& o) {
        if (!o.pendingDestroy()) ++n[o.name];
    });
    return n;
}

TEST(SceneStartsAlone, PersistentManagersSpawnWhatIsMissingOnceWhicheverSceneCameFirst) {
    // The empty name stands for no earlier scene; with "Main" loaded first, the template meets
    // whatever that scene left alive.
    for (const char* first : {"", "Main"}) {
        SCOPED_TRACE(std::string("first scene: ") + (*first ? first : "the game alone"));
        Log::Clear();
        Log::SetEcho(false);
        // This list is static and outlives the engine, so entries from an earlier test or round
        // would otherwise leak into this one.
        game::ShapesManager::shapesManagerReference.clear();
        const fs::path prefs = fs::temp_directory_path() / ("quillary-alone-" + std::to_string(::getpid()) + ".db");
        {
            // The engine lives in an inner scope so that it is destroyed before the prefs file is
            // removed and the log is counted.
            EngineConfig config;
            config.contentRoots = app::DefaultContentRoots();
            Engine engine(config);
            app::RunOptions options;
            options.headless = true;
            options.prefsFile = prefs.string();
            app::SetUpEngine(engine, options);
            if (*first) {
                ASSERT_TRUE(engine.LoadSceneNow(first));
                engine.Frame(1.0 / 60);
            }
            // The second visit loads the template again while the first visit's persistent objects
            // may still be alive, which is where duplicates would show. The three frames let
            // surplus copies go before counting.
            for (int visit = 0; visit < 2; ++visit) {
                ASSERT_TRUE(engine.LoadSceneFromText("Alone", kAloneScene, "Alone.json"));
                for (int f = 0; f < 3; ++f) engine.Frame(1.0 / 60);
                auto n = Counts(engine);
                // A name that was never counted reads as 0 from the map, so a missing manager
                // fails here just as a doubled one does.
                for (const char* name : {"ArabicLetters", "Sounds", "BackgroundMusic", "Main"})
                    EXPECT_EQ(n[name], 1) << name << " after visit " << visit;
                ASSERT_NE(game::AudioSources::instance.Get(), nullptr);
                ASSERT_NE(game::MainManager::Instance.Get(), nullptr);
                ASSERT_NE(game::ShapesManager::TryGetCurrentShapesManager(), nullptr);
                EXPECT_EQ(game::ShapesManager::TryGetCurrentShapesManager()->object().name, "ArabicLetters");
            }
        }
        fs::remove(prefs);
        // The log was cleared at the start of the round, so this covers setup, both visits and the
        // engine's teardown.
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0);
        game::ShapesManager::shapesManagerReference.clear();
    }
}

}  // namespace
