// A game's robot player, registered by scene name, drives `--scene X --autoplay` through the
// pointer until its summary popup opens; a game with no end plays for its frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/robot/ScenePlayer.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A game won by one press on its big button, which opens the summary.
constexpr const char* kTapToWin = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Game Controller", "components": [{"type": "SummaryOpener", "popup": {"path": "Canvas/Summary"}}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "WinButton", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"path": "Game Controller"}, "type": "SummaryOpener",
                                      "method": "OpenPopup"}]}]},
    {"name": "Summary", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [800, 500]}, {"type": "Image"}, {"type": "Popup"},
      {"type": "SummaryPopup", "backScene": "Classroom"}], "children": [
      {"name": "BackButton", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"path": "Canvas/Summary"}, "type": "SummaryPopup",
                                        "method": "Back"}]}]}]}]}]})";

// A button that leaves for `scene`, on a canvas.
std::string LeaveButton(const std::string& name, const std::string& scene, int x) {
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [200, 200]},
      {"type": "Image"}, {"type": "SceneTransition", "sceneName": ")" +
           scene + R"(", "duration": 0.2},
      {"type": "Button", "onClick": [{"target": {"path": "Canvas/)" +
           name + R"("}, "type": "SceneTransition",
                                      "method": "StartTransition"}]}]})";
}

// A main menu with its games button, and a classroom of one game and one sleeping module.
std::string MainScene() {
    return R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           LeaveButton("GamesButton", "Classroom", 0) + "]}]}";
}
std::string ModuleButton(int index, int x) {
    return R"({"name": "Module)" + std::to_string(index) + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + R"(, -300], "sizeDelta": [200, 200]},
      {"type": "Image"},
      {"type": "Classroom.ModuleButton", "controller": {"path": "Classroom", "type": "Classroom.GameController"},
       "index": )" +
           std::to_string(index) + R"(},
      {"type": "Button", "onClick": [{"target": {"path": "Canvas/Module)" +
           std::to_string(index) + R"("},
                                      "type": "Classroom.ModuleButton", "method": "Press"}]}]})";
}
std::string ClassroomScene() {
    return R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Classroom", "components": [
        {"type": "Classroom.GameController", "intro": {"path": "Canvas/Intro"},
         "moduleImageParent": {"path": "Canvas/Intro"},
         "modulesPrefabs": [{"path": "Canvas/Picture"}, {"path": "Canvas/Picture"}, {"path": "Canvas/Picture"}],
         "scenes": ["Sleeping", "TapToWin", "Unplayed"]},
        {"type": "SceneTransition", "duration": 0.2}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           LeaveButton("BackButton", "Main", -600) + "," + ModuleButton(0, -300) + "," + ModuleButton(1, 0) + "," +
           ModuleButton(2, 300) + R"(,
        {"name": "Picture", "components": [{"type": "RectTransform"}]},
        {"name": "Intro", "active": false, "components": [{"type": "RectTransform"}]}]}]})";
}

// Presses the button after a short look, or presses beside it.
class TapPlayer : public game::ScenePlayer {
public:
    TapPlayer(Engine& e, const game::PlayRound& r, bool miss) : ScenePlayer(e, r), miss_(miss) {}

protected:
    void Plan() override {
        if (tapped_) return;
        tapped_ = true;
        QueueWait(0.2f);
        if (miss_)
            QueueTap({-8, -4, 0});  // bottom left, far from the button
        else if (!TapButton("Canvas/WinButton"))
            SetWaiting("the win button");
    }

private:
    bool miss_;
    bool tapped_ = false;
};

class EndlessPlayer : public game::ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    bool finished() const override { return false; }
    bool endless() const override { return true; }
};

struct Case {
    const char* name;
    std::function<std::unique_ptr<game::ScenePlayer>(Engine&, const game::PlayRound&)> make;
    int exitCode;
    const char* logged;  // in the error, or empty for none
    bool tour = false;   // from "Main" through the classroom (--games)
};

class ScenePlayers : public ::testing::TestWithParam<Case> {};

TEST_P(ScenePlayers, AutoplayOnAGameScenePlaysItWithItsPlayer) {
    const Case& c = GetParam();
    Log::Clear();
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("quillary-players-" + std::to_string(::getpid()) + c.name);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "TapToWin.json") << kTapToWin;
    // For the tour: a game scene the robot has no player for, which it passes by.
    std::ofstream(dir / "scenes" / "Unplayed.json") << kTapToWin;
    std::ofstream(dir / "scenes" / "Main.json") << MainScene();
    std::ofstream(dir / "scenes" / "Classroom.json") << ClassroomScene();
    game::ScenePlayers::Add("TapToWin", c.make);

    app::RunOptions o;
    o.headless = true;
    o.scene = c.tour ? "Main" : "TapToWin";
    o.autoplay = true;
    o.games = c.tour;
    o.dumpFile = (dir / "dump.json").string();
    // Only the endless game is given its frames; the others must end on their own.
    o.frames = 300;
    o.framesGiven = std::string(c.name) == "Endless";
    o.contentRoots = {dir.string()};
    o.prefsFile = (dir / "prefs.db").string();
    const int code = app::RunHeadless(o);
    EXPECT_EQ(code, c.exitCode);
    std::string errors;
    for (auto& e : Log::Entries())
        if (e.level >= LogLevel::Error) errors += e.message + "\n";
    if (c.tour) {
        std::ifstream in(dir / "dump.json");
        const auto dump = nlohmann::json::parse(in, nullptr, false);
        std::string played;
        for (auto& e : Log::Entries())
            if (e.message.find("autoplay: game") == 0) played += e.message.substr(0, e.message.find(',')) + ";";
        EXPECT_EQ(played, "autoplay: game 'TapToWin' played;");
        EXPECT_EQ(dump.value("activeScene", ""), "Main");
    }
    if (*c.logged)
        EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
    else
        EXPECT_EQ(errors, "");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Players, ScenePlayers,
    ::testing::Values(
        Case{"Wins", [](Engine& e, const game::PlayRound& r) { return std::make_unique<TapPlayer>(e, r, false); }, 0,
             ""},
        // Pressing beside the button wins nothing: the player goes through the pointer.
        Case{"Misses", [](Engine& e, const game::PlayRound& r) { return std::make_unique<TapPlayer>(e, r, true); }, 1,
             "--autoplay"},
        Case{"Endless", game::MakePlayer<EndlessPlayer>, 0, ""},
        // Main, the classroom, the one game that has a player, back to the classroom, and Main.
        Case{"Tour", [](Engine& e, const game::PlayRound& r) { return std::make_unique<TapPlayer>(e, r, false); }, 0,
             "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
