// The pieces every game scene is made of (game/minigames/README.md), from the shipped
// templates: the scene starts alone, opens its summary, and its buttons leave as a child
// presses them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/Popup.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/common/SummaryOpener.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The object paths matter: the controller finds its popup by "Canvas/SummaryPopup", and the tests
// look up and press by the same paths. "Letters" is named here for both back buttons, whereas the
// home button's target comes from its template.
constexpr const char* kGameScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Persistent Managers", "template": "PersistentManagers"},
  {"name": "Game Controller", "components": [
    {"type": "SummaryOpener", "popup": {"path": "Canvas/SummaryPopup"}}, {"type": "IdleHint"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "BackButton", "template": "BackButton", "components": [{"type": "SceneTransition", "sceneName": "Letters"}]},
    {"name": "HomeButton", "template": "HomeButton"},
    {"name": "SummaryPopup", "template": "SummaryPopup", "components": [
      {"type": "SummaryPopup", "backScene": "Letters", "wordText": "بَطَّة", "wordPicture": "words/baa-duck",
       "wordClip": "words/baa-duck"}]}]}]})";

// Runs one scene built from text once per button, on a fresh headless engine each time. A test
// steps frames by hand, opens the summary first if the button sits on it, presses the button and
// waits for the scene to change. The log is shared by the process, so it is cleared before each
// run and must hold no error or warning at the end.
class GameSceneKit : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        // The process id keeps test processes running side by side from sharing one preferences
        // file.
        prefs = fs::temp_directory_path() / ("quillary-kit-" + std::to_string(::getpid()) + ".db");
        EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        engine = std::make_unique<Engine>(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(*engine, options);
    }
    void TearDown() override {
        // The engine is destroyed before the preferences file it was given is deleted.
        engine.reset();
        fs::remove(prefs);
    }
    void Frames(int n) {
        // Fixed steps of a sixtieth of a second: 30 frames are half a second of game time,
        // whatever the real time.
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
    }
    // Presses and lifts the finger on the centre of the object at `path` (an overlay canvas).
    void Press(const std::string& path) {
        Object* o = engine->Find(path);
        // A failed assertion returns from this helper only; the test itself runs on.
        ASSERT_NE(o, nullptr) << path;
        Vec3 corners[4];
        static_cast<RectTransform&>(o->transform()).GetWorldCorners(corners);
        // The midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230). On an
        // overlay canvas these are already screen coordinates, so no camera is involved.
        const Vec3 c = (corners[0] + corners[2]) * 0.5f;
        engine->input().QueuePointer({c.x, c.y}, true);
        // Both events are queued before the next frame runs, like a very quick tap.
        engine->input().QueuePointer({c.x, c.y}, false);
    }
    fs::path prefs;
    std::unique_ptr<Engine> engine;
};

TEST_P(GameSceneKit, AGameSceneFromTheTemplatesStartsAloneAndItsButtonsLeave) {
    const auto [button, arrivesAt] = GetParam();
    // Named after a shipped scene, so replay has a file to load again.
    ASSERT_TRUE(engine->LoadSceneFromText("Sandbox", kGameScene, "game.json"));
    Frames(2);
    EXPECT_NE(engine->Find("Game Controller")->GetComponent<game::IdleHint>()->hand.Get(), nullptr)
        << "the hint's hand is made at start";
    // Matches the prefix, so this covers both buttons inside the popup, which must be open before
    // they can be pressed.
    if (std::string(button).find("SummaryPopup") == 0) {
        engine->Find("Game Controller")->GetComponent<game::SummaryOpener>()->OpenPopup();
        // Gives the popup half a second to open.
        Frames(30);
        auto* popup = engine->Find("Canvas/SummaryPopup")->GetComponent<Popup>();
        EXPECT_TRUE(popup->isOpen());
        EXPECT_NE(popup->background(), nullptr);
        // The voice speaks the word as the popup opens.
        EXPECT_TRUE(engine->Find("Canvas/SummaryPopup/Text")->GetComponent<AudioSource>()->isPlaying());
    }
    Press(std::string("Canvas/") + button);
    // Two seconds for the press to be handled and the transition to finish.
    Frames(120);
    EXPECT_EQ(engine->activeSceneName(), arrivesAt);
    // Covers everything logged since SetUp cleared the log, including the engine's set-up and the
    // scene load.
    for (auto& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    for (auto& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Warning) << e.message;
}

// Each pair is a button's path below the canvas and the scene it should lead to. Replay expects
// the name the scene was loaded under.
INSTANTIATE_TEST_SUITE_P(Buttons, GameSceneKit,
                         ::testing::Values(std::pair{"BackButton", "Letters"}, std::pair{"HomeButton", "Main"},
                                           std::pair{"SummaryPopup/BackButton", "Letters"},
                                           std::pair{"SummaryPopup/ReplayButton", "Sandbox"}),
                         [](const auto& info) {
                             // Test names may not contain a slash. "SummaryPopup/BackButton"
                             // becomes "SummaryPopupBackButton", which still differs from plain
                             // "BackButton".
                             std::string n = info.param.first;
                             std::erase(n, '/');
                             return n;
                         });

}  // namespace
