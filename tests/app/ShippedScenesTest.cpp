// The app's own scenes driven by scripted taps, as a child (or a parent) would press them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/Popup.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reference-screen pixels (1920x1080, origin bottom-left) of the main menu's parent corner.
constexpr Vec2 kParentCorner{115, 965};
constexpr Vec2 kFirstYes{700, 410};
constexpr Vec2 kFirstNo{1220, 410};
constexpr Vec2 kSecondYes{1320, 410};
constexpr Vec2 kSecondNo{600, 410};

struct ResetCase {
    const char* name;
    std::vector<Vec2> taps;
    bool wiped;
};

class MainMenuReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(MainMenuReset, OnlyTheWholeTwoStepDialogWipesProgress) {
    Log::Clear();
    Log::SetEcho(false);
    const ResetCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("quillary-reset-" + std::to_string(::getpid()) + "-" + c.name);
    fs::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.scene = "Main";
    o.prefsFile = (dir / "prefs.db").string();
    o.prefs = {"tracing_mode=1", "music_on=0"};
    o.failOnError = true;
    int frame = 5;
    for (Vec2 at : c.taps) {
        app::ScriptStep down;
        down.kind = app::ScriptStep::Kind::Down;
        down.frame = frame;
        down.position = at;
        app::ScriptStep up = down;
        up.kind = app::ScriptStep::Kind::Up;
        up.frame = frame + 2;
        o.steps.push_back(down);
        o.steps.push_back(up);
        frame += 40;  // the dialog's panels are up well before the next tap
    }
    o.frames = frame + 10;
    ASSERT_EQ(app::RunHeadless(o), 0);
    {
        Prefs p(o.prefsFile);
        EXPECT_EQ(p.HasKey("tracing_mode"), !c.wiped);
        EXPECT_EQ(p.HasKey("music_on"), !c.wiped);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, MainMenuReset,
    ::testing::Values(ResetCase{"CornerOnly", {kParentCorner}, false},
                      ResetCase{"RepeatedTapsOnOneSpot", {kParentCorner, kParentCorner, kParentCorner}, false},
                      ResetCase{"FirstYesThenNo", {kParentCorner, kFirstYes, kSecondNo}, false},
                      ResetCase{"FirstNo", {kParentCorner, kFirstNo, kSecondYes}, false},
                      ResetCase{"BothYes", {kParentCorner, kFirstYes, kSecondYes}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An engine on the shipped content with its own preferences file, as the runner sets it up.
class ShippedScene : public ::testing::Test {
protected:
    ShippedScene() {
        Log::Clear();
        Log::SetEcho(false);
        prefs = fs::temp_directory_path() / ("quillary-shipped-" + std::to_string(::getpid()) + "-" +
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
    ~ShippedScene() override {
        engine.reset();
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(prefs.string() + side);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
    }
    // Screen pixels of an overlay element's centre.
    static Vec2 Centre(Object& o) {
        auto* rect = dynamic_cast<RectTransform*>(&o.transform());
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        const Vec3 c = (corners[0] + corners[2]) * 0.5f;
        return {c.x, c.y};
    }
    void Tap(Object& o) {
        engine->input().QueuePointer(Centre(o), true);
        engine->input().QueuePointer(Centre(o), false);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : Log::Entries())
            if (e.level == LogLevel::Error) out.push_back(e.message);
        return out;
    }
    EngineConfig config;
    fs::path prefs;
    std::unique_ptr<Engine> engine;
};

TEST_F(ShippedScene, GridReadsRightToLeftFromTheTopRight) {
    ASSERT_TRUE(engine->LoadSceneNow("Letters"));
    Frames(3);
    Object* grid = engine->Find("Canvas/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->transform().childCount(), 28);
    std::vector<Vec2> at;
    for (int i = 0; i < 28; ++i) at.push_back(Centre(grid->transform().GetChild(i)->object()));
    EXPECT_EQ(grid->transform().GetChild(0)->object().name, "ا-alif");
    for (int i = 1; i < 28; ++i) {
        if (i % 7 != 0) {
            EXPECT_LT(at[size_t(i)].x, at[size_t(i - 1)].x) << "item " << i << " is not left of the one before";
            EXPECT_FLOAT_EQ(at[size_t(i)].y, at[size_t(i - 1)].y);
        } else {
            EXPECT_LT(at[size_t(i)].y, at[size_t(i - 7)].y) << "row of item " << i << " is not below";
            EXPECT_FLOAT_EQ(at[size_t(i)].x, at[0].x);
        }
    }
    // At 1080p every item is a big target.
    auto* rect = dynamic_cast<RectTransform*>(&grid->transform().GetChild(0)->object().transform());
    Vec3 c[4];
    rect->GetWorldCorners(c);
    EXPECT_GE((c[2].x - c[0].x) * 1080.0f / 720.0f, 120.0f);
    EXPECT_TRUE(Errors().empty());
}

// The celebration popup's buttons, pressed the way a finger does, once the robot finished ب.
struct PopupCase {
    const char* button;
    int letterAfter;  // the current letter index once the press is answered
    const char* sceneAfter;
};

class CelebrationPopup : public ShippedScene, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(CelebrationPopup, ButtonDoesWhatItShows) {
    const PopupCase& c = GetParam();
    game::ShapesManager::Shape::selectedShapeID = 1;
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    Object* back = engine->Find("Canvas/BackButton");  // found while it is active
    ASSERT_NE(back, nullptr);
    game::RobotChild robot(*engine);
    for (int f = 0; f < 3600 && !game::RobotChild::CelebrationOpen(); ++f) {
        robot.Step(1.0f / 60);
        engine->Frame(1.0 / 60);
    }
    ASSERT_TRUE(game::RobotChild::CelebrationOpen());
    Frames(30);
    auto* opener = engine->Find("Game Controller")->GetComponent<PopupOpener>();
    Object* popup = opener->lastPopup();
    ASSERT_NE(popup, nullptr);
    Transform* button = popup->transform().Find(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_FALSE(back->activeSelf()) << "the back button hides while celebrating";
    Tap(button->object());
    Frames(90);
    EXPECT_EQ(engine->activeSceneName(), c.sceneAfter);
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, c.letterAfter);
    if (std::string(c.sceneAfter) == "Game") {
        EXPECT_EQ(opener->lastPopup(), nullptr) << "the popup closes";
        EXPECT_TRUE(back->activeSelf());
        auto* controller = game::ABCGameManager::instance.Get();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->shape.Get(), nullptr);
        EXPECT_FALSE(controller->shape->completed) << "a fresh letter to trace";
    }
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, CelebrationPopup,
                         ::testing::Values(PopupCase{"NextButton", 2, "Game"}, PopupCase{"RepeatButton", 1, "Game"},
                                           PopupCase{"BackButton", 1, "Letters"}),
                         [](const auto& info) { return std::string(info.param.button); });

// The robot child goes menu -> grid -> words -> tracing and back to the grid for the next letter.
TEST(AutoPlay, EndsOnTheLastLettersPopupInTheTracingScene) {
    Log::Clear();
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("quillary-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.autoplay = true;
    o.letters = 2;
    o.prefsFile = (dir / "prefs.db").string();
    o.dumpFile = (dir / "dump.json").string();
    o.failOnError = true;
    ASSERT_EQ(app::RunHeadless(o), 0);
    std::ifstream in(o.dumpFile);
    const auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["activeScene"], "Game");
    EXPECT_EQ(doc["statics"]["ShapesManager.Shape.selectedShapeID"], 1);
    bool popupOpen = false;
    for (const auto& obj : doc["objects"])
        for (const auto& c : obj["components"])
            if (c["type"] == "Popup" && obj["active"] == true) popupOpen = true;
    EXPECT_TRUE(popupOpen);
    fs::remove_all(dir);
}

}  // namespace
