// The shipped tracing scene pressed the way a finger does: its help button, its stroke markers,
// the sounds that answer a touch and the reward a finished letter shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"
#include "game/tracing/Curve.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ProgressRecorder.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TracingScene : public ::testing::Test {
protected:
    TracingScene() {
        Log::Clear();
        Log::SetEcho(false);
        prefs = fs::temp_directory_path() / ("quillary-tracing-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        config.contentRoots = app::DefaultContentRoots();
        config.screenWidth = 1280;
        config.screenHeight = 720;
        engine = std::make_unique<Engine>(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(*engine, options);
    }
    ~TracingScene() override {
        engine.reset();
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(prefs.string() + side);
    }

    void Start(int letter) {
        game::ShapesManager::Shape::selectedShapeID = letter;
        ASSERT_TRUE(engine->LoadSceneNow("Game"));
        Frames(3);
        game = game::ABCGameManager::instance.Get();
        ASSERT_TRUE(game && game->shape.Get());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
    }
    static Vec2 Centre(Object& o) {
        auto* rect = dynamic_cast<RectTransform*>(&o.transform());
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        const Vec3 c = (corners[0] + corners[2]) * 0.5f;
        return {c.x, c.y};
    }
    // A finger's tap on an overlay element: down one frame, up the next.
    void Tap(const char* path) {
        Object* o = engine->Find(path);
        ASSERT_NE(o, nullptr) << path;
        engine->input().QueuePointer(Centre(*o), true);
        Frames(1);
        engine->input().QueuePointer(Centre(*o), false);
        Frames(1);
    }
    int Started(const std::string& clip) {
        int n = 0;
        for (auto& s : GetAudioMixer(*engine)->startedSounds())
            if (s.clip == clip) ++n;
        return n;
    }
    game::Shape* shape() const { return game->shape.Get(); }
    game::TracingPath* Path(int i) const { return shape()->tracingPaths[static_cast<size_t>(i)].Get(); }
    game::ProgressRecorder* recorder() const { return game->object().GetComponent<game::ProgressRecorder>(); }

    EngineConfig config;
    fs::path prefs;
    std::unique_ptr<Engine> engine;
    game::ABCGameManager* game = nullptr;
};

// Help is always there, whatever help count a preference holds: each press finishes the stroke
// being traced, the next one is guided as usual, and the last press finishes the letter.
TEST_F(TracingScene, HelpButtonFinishesOneStrokeAtATimeAndTheNextIsGuided) {
    game::DataManager::SaveHelpCountValue(0);
    Start(1);  // ب: its body, then its dot
    ASSERT_EQ(shape()->tracingPaths.size(), 2u);

    Tap("Canvas/HelpButton");
    Frames(2);
    EXPECT_TRUE(Path(0)->completed);
    EXPECT_FALSE(Path(1)->completed);
    EXPECT_EQ(recorder()->helps, 1);
    Frames(90);  // the guiding hand starts on the next stroke after its delay
    auto* hand = game->handPOM.Get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->curve.Get(), Path(1)->curve.Get());
    EXPECT_TRUE(hand->isRunning);

    Tap("Canvas/HelpButton");
    for (int i = 0; i < 600 && !game::RobotChild::CelebrationOpen(); ++i) Frames(1);
    EXPECT_TRUE(shape()->completed);
    EXPECT_TRUE(game::RobotChild::CelebrationOpen());
    EXPECT_EQ(recorder()->helps, 2);
    EXPECT_EQ(recorder()->lastStars, 1);
}

}  // namespace
