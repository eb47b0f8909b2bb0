// The parent gate on the shipped template: a grown-up who holds the button and reads the digit's
// name gets through; a child tapping at random for a thousand minutes never does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Sprite.h"
#include "game/letters/ParentGate.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kGateScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Canvas", "renderMode": "ScreenOverlay"}],
   "children": [{"name": "Grown-ups", "components": [{"type": "RectTransform"},
     {"type": "ParentGateOpener", "gatePrefab": {"template": "ParentGate"}, "parent": {"path": "Canvas"}}]}
]}]})";

class Gate : public ::testing::Test {
protected:
    Gate() {
        Log::Clear();
        Log::SetEcho(false);
        prefs = fs::temp_directory_path() / ("quillary-gate-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        config.screenWidth = 1280;
        config.screenHeight = 720;
        engine = std::make_unique<Engine>(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(*engine, options);
        EXPECT_TRUE(engine->LoadSceneFromText("Gate", kGateScene, "gate scene"));
        engine->Frame(1.0 / 60);
        opener = engine->Find("Canvas/Grown-ups")->GetComponent<game::ParentGateOpener>();
        opener->onPassed.AddListener([this] { ++passes; });
        // Held as the main menu's own buttons hold them, so a gate opened again decodes nothing.
        for (const char* name :
             {"ui/panel", "ui/button", "ui/button-pressed", "icons/ring", "icons/hold", "icons/close"})
            pictures.push_back(engine->assets().Load<Sprite>(name));
    }
    ~Gate() override {
        engine.reset();
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(prefs.string() + side);
    }
    // Opens the gate (when it is not open) and lets its pop finish.
    game::ParentGate* OpenGate(double dt = 1.0 / 60) {
        if (!opener->gate()) {
            opener->Open();
            Frames(int(0.35 / dt) + 1, dt);
        }
        return opener->gate();
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    static Vec2 Centre(Object& o) {
        Vec3 c[4];
        static_cast<RectTransform&>(o.transform()).GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    Object& Part(game::ParentGate& gate, const char* path) { return gate.object().transform().Find(path)->object(); }
    // A press at `at` held for `seconds`, then let go.
    void Press(Vec2 at, double seconds, double dt) {
        engine->input().QueuePointer(at, true);
        Frames(std::max(1, int(seconds / dt + 0.5)), dt);
        engine->input().QueuePointer(at, false);
        engine->Frame(dt);
    }

    fs::path prefs;
    std::unique_ptr<Engine> engine;
    game::ParentGateOpener* opener = nullptr;
    int passes = 0;
    std::vector<std::shared_ptr<Sprite>> pictures;
};

TEST_F(Gate, AGrownUpHoldsThenTapsTheNamedDigitAndGetsThrough) {
    game::ParentGate* gate = OpenGate();
    ASSERT_TRUE(gate);
    const Vec2 hold = Centre(Part(*gate, "HoldStep/Hold"));
    // Letting go early empties the ring: two short holds do not add up.
    Press(hold, 2.0, 1.0 / 60);
    EXPECT_EQ(gate->stage(), game::ParentGate::Stage::Hold);
    EXPECT_EQ(gate->heldSeconds(), 0);
    Press(hold, 2.0, 1.0 / 60);
    ASSERT_EQ(gate->stage(), game::ParentGate::Stage::Hold);

    engine->input().QueuePointer(hold, true);
    Frames(120, 1.0 / 60);
    EXPECT_NEAR(gate->holdRing->fillAmount, 2.0f / 3, 0.02f);
    Frames(62, 1.0 / 60);
    engine->input().QueuePointer(hold, false);
    engine->Frame(1.0 / 60);
    ASSERT_EQ(gate->stage(), game::ParentGate::Stage::Question);
    EXPECT_FALSE(Part(*gate, "HoldStep").activeSelf());

    // The question names the digit in words; the four buttons show different digits, one of
    // them the named one.
    EXPECT_EQ(gate->question->text, game::ParentGate::DigitName(gate->target()));
    int right = -1;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gate->digitLabels[size_t(i)]->text, game::ParentGate::DigitText(gate->digitAt(i)));
        for (int j = 0; j < i; ++j) EXPECT_NE(gate->digitAt(i), gate->digitAt(j));
        if (gate->digitAt(i) == gate->target()) right = i;
    }
    ASSERT_GE(right, 0);
    const std::string button = "QuestionStep/Digit" + std::to_string(right);
    Press(Centre(Part(*gate, button.c_str())), 0.1, 1.0 / 60);
    EXPECT_EQ(passes, 1);
    Frames(30, 1.0 / 60);
    EXPECT_EQ(opener->gate(), nullptr) << "the gate closes once passed";
}

TEST_F(Gate, AWrongDigitOrTheCrossShutsItWithoutPassing) {
    for (bool cross : {false, true}) {
        game::ParentGate* gate = OpenGate();
        ASSERT_TRUE(gate);
        Press(Centre(Part(*gate, "HoldStep/Hold")), 3.2, 1.0 / 60);
        ASSERT_EQ(gate->stage(), game::ParentGate::Stage::Question);
        int wrong = gate->digitAt(0) == gate->target() ? 1 : 0;
        const std::string button = cross ? "CloseButton" : "QuestionStep/Digit" + std::to_string(wrong);
        Press(Centre(Part(*gate, button.c_str())), 0.1, 1.0 / 60);
        Frames(30, 1.0 / 60);
        EXPECT_EQ(opener->gate(), nullptr) << (cross ? "cross" : "wrong digit");
    }
    EXPECT_EQ(passes, 0);
}

TEST_F(Gate, ARandomTappingChildNeverGetsThroughInAThousandMinutes) {
    // Taps and short presses anywhere, half of them on the gate's own buttons, with pauses
    // between; the gate is opened again whenever it shuts. The clock steps 100 ms while a finger
    // is down and jumps over the pauses, so a thousand minutes take seconds.
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> anyX(0, 1280), anyY(0, 720), press(0.03f, 1.0f), pause(0.05f, 1.5f);
    const char* targets[] = {"HoldStep/Hold",       "QuestionStep/Digit0", "QuestionStep/Digit1",
                             "QuestionStep/Digit2", "QuestionStep/Digit3", "CloseButton"};
    double t = 0;
    int taps = 0, holdsPassed = 0;
    while (t < 1000 * 60) {
        game::ParentGate* gate = OpenGate(0.1);
        ASSERT_TRUE(gate);
        Vec2 at{anyX(rng), anyY(rng)};
        if (rng() % 2) {
            Object& o = Part(*gate, targets[rng() % 6]);
            if (o.activeInHierarchy()) at = Centre(o);
        }
        const double held = press(rng);
        Ref<game::ParentGate> live(gate);  // a wrong digit or the cross may shut and destroy it
        Press(at, held, 0.1);
        if (live && live->stage() == game::ParentGate::Stage::Question) ++holdsPassed;
        const double rest = pause(rng);
        engine->Frame(rest);
        t += held + rest + 0.1;
        ++taps;
    }
    EXPECT_GT(taps, 30000);
    EXPECT_EQ(holdsPassed, 0);
    EXPECT_EQ(passes, 0);
}

}  // namespace
