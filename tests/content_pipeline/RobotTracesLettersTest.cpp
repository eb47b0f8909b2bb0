// The robot child traces every generated letter template in the tracing scene, in fill mode and
// in line mode, each to its celebration popup.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/UiModule.h"
#include "game/GameTestSupport.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/Shape.h"
#include "game/tracing_game/RobotChild.h"

using nlohmann::json;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "ب-baa"... in alphabet order, from the built manifest.
std::vector<std::string> Titles() {
    std::vector<std::string> out;
    const json m = json::parse(Read(std::string(QUILLARY_BUILD_CONTENT) + "/letters.manifest.json"), nullptr, false);
    if (m.is_object())
        for (const auto& l : m["letters"]) out.push_back(l["title"]);
    return out;
}

// The test tracing scene with a catalogue of the given built letters and the built sounds, the
// letters scaled to fit its camera.
std::string GameScene(const std::vector<std::string>& titles) {
    json scene = json::parse(Read(std::string(QUILLARY_TEST_CONTENT) + "/scenes/TracingGame.json"));
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Letters") {
            json shapes = json::array();
            for (const auto& t : titles) shapes.push_back({{"prefab", {{"template", t}}}});
            o["components"][0]["shapes"] = shapes;
        } else if (o["name"] == "ShapeParent") {
            o["scale"] = {0.6, 0.6, 1};
        } else if (o["name"] == "Game Controller") {
            o["components"][0]["fillMaterial"] = {
                {"colorKeys", {{{"color", "#FF8A3D"}, {"time", 0}}, {{"color", "#FFC23D"}, {"time", 1}}}}};
        } else if (o["name"] == "Audio") {
            o["components"][2] = {{"type", "AudioSources"},
                                  {"correctSFX", "sfx/correct"},
                                  {"wrongSFX", "sfx/wrong"},
                                  {"completedSFX", "sfx/completed"},
                                  {"lockedSFX", "sfx/locked"}};
        }
    }
    return scene.dump();
}

struct TraceRun {
    int letter;
    bool lineMode;
};

std::map<std::string, std::string>& Results() {
    static std::map<std::string, std::string> results;
    return results;
}

class RobotTracesLetter : public gametest::GameTest, public ::testing::WithParamInterface<TraceRun> {
protected:
    RobotTracesLetter() {
        engine.assets().roots = {QUILLARY_BUILD_CONTENT, QUILLARY_SOURCE_CONTENT, QUILLARY_TEST_CONTENT};
        engine::RegisterUiModule(engine);
    }
    static void TearDownTestSuite() {
        const auto titles = Titles();
        std::printf("\n%-4s %-10s %-6s %-6s\n", "", "letter", "FILL", "LINE");
        for (size_t i = 0; i < titles.size(); ++i) {
            auto& r = Results();
            std::printf("%-4zu %-12s %-6s %-6s\n", i + 1, titles[i].c_str(), r[titles[i] + "/fill"].c_str(),
                        r[titles[i] + "/line"].c_str());
        }
    }
};

TEST_P(RobotTracesLetter, ToItsCelebration) {
    const auto titles = Titles();
    ASSERT_EQ(titles.size(), 28u) << "the content is not built (ninja content)";
    const TraceRun run = GetParam();
    const std::string key = titles[size_t(run.letter)] + (run.lineMode ? "/line" : "/fill");
    Results()[key] = "FAIL";

    // A catalogue of just this letter, without its words: through them every letter and word
    // would load, which makes each run four times slower and adds nothing to tracing.
    const std::string title = titles[size_t(run.letter)];
    json letter = json::parse(Read(std::string(QUILLARY_BUILD_CONTENT) + "/templates/" + title + ".json"));
    for (auto& c : letter["components"])
        if (c["type"] == "Shape") c.erase("words");
    ASSERT_NE(engine.LoadTemplateFromText(title, letter.dump(), title + ".json"), nullptr);
    game::ShapesManager::Shape::selectedShapeID = 0;
    if (run.lineMode) game::DataManager::SaveTracingModeValue(1);
    ASSERT_TRUE(engine.LoadSceneFromText("Game", GameScene({titles[size_t(run.letter)]}), "TracingGame.json"));
    engine.Frame(dt);
    game::ABCGameManager* controller = game::ABCGameManager::instance.Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->shape.Get(), nullptr) << key << ": the letter was not built";

    game::RobotChild robot(engine);
    int frames = 0;
    // A picture of ب half traced, for people to look at (tests/content_pipeline output).
    const bool picture = run.letter == 1 && !run.lineMode;
    if (picture) Frames(90);  // the number markers glide to their places before the finger comes
    for (; frames < 6000 && !game::RobotChild::CelebrationOpen(); ++frames) {
        robot.Step(float(dt));
        engine.Frame(dt);
        if (picture && frames == 55) {
            std::string error;
            auto target = engine::OffscreenTarget::Create(1280, 800, error);
            ASSERT_TRUE(target) << error;
            engine::RenderScene(engine, *target);
            EXPECT_TRUE(target->SavePng(std::string(QUILLARY_BUILD_CONTENT) + "/../mid-trace.png", &error)) << error;
        }
    }
    ASSERT_TRUE(game::RobotChild::CelebrationOpen())
        << key << ": no celebration after " << frames << " frames, " << robot.strokesStarted() << " strokes started";
    for (const auto& e : engine::Log::Entries())
        EXPECT_NE(e.level, engine::LogLevel::Error) << key << ": " << e.message;
    Results()[key] = "ok " + std::to_string(frames);
}

std::vector<TraceRun> AllRuns() {
    std::vector<TraceRun> runs;
    for (int i = 0; i < 28; ++i)
        for (bool line : {false, true}) runs.push_back({i, line});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Letters, RobotTracesLetter, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
    return "letter" + std::to_string(info.param.letter + 1) + (info.param.lineMode ? "_line" : "_fill");
});

}  // namespace
