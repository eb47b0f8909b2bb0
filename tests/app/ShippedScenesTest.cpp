// The app's own scenes driven by scripted taps, as a child (or a parent) would press them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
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
