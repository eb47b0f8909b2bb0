/*
 * Runs the app headless on a tiny scene written to a temporary folder, then judges the run from
 * outside by its exit code, the JSON dump and the prefs file it leaves. The fixture fills one set
 * of run options that each of its tests adjusts before calling the run, and the dump can be read
 * only after that run has written it. The choice of random seed and the input script parser are
 * checked directly, without an engine. The last test plays a scripted press on a scene from the
 * source tree's content.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Reflect ties the names used in the scene file, the dump and the scripted steps to these members.
// The defaults 1 and "x" differ from the scene's 5 and "from file", so a dump showing the latter
// proves the file was read.
struct Counter : Component {
    int count = 1;
    std::string label = "x";
    int updates = 0;
    void OnUpdate() override { ++updates; }
    void Add(int n) { count += n; }
    void Reflect(Reflector& r) override {
        r.Field("count", count);
        r.Field("label", label);
        r.Field("updates", updates);
        r.Method("Add", &Counter::Add);
    }
};

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        // Process id and test name together give each test its own folder, so parallel runs don't
        // overwrite each other's scene, prefs or dump.
        dir = fs::temp_directory_path() / ("quillary-runner-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        // The unnamed stream closes at the end of this statement, so the scene is fully on disk
        // before a run opens it.
        std::ofstream(dir / "scenes" / "Tiny.json") << R"({"objects": [
            {"name": "Box", "components": [{"type": "Counter", "count": 5, "label": "from file"}]}]})";
        options.headless = true;
        options.scene = "Tiny";
        options.contentRoots = {dir.string()};
        options.prefsFile = (dir / "prefs.db").string();
        options.dumpFile = (dir / "dump.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run() {
        // Counter exists only in this test, so it is registered through the callback; the scene
        // names that type.
        return app::RunHeadless(options, [](Engine& e) { e.registry().Register<Counter>("Counter"); });
    }
    nlohmann::json Dump() {
        std::ifstream in(options.dumpFile);
        return nlohmann::json::parse(in);
    }
    // Takes the first component listed for Box. If Box is absent the result is null, and looking
    // up a field in it gives another null, so the comparisons fail instead of throwing.
    nlohmann::json CounterFields() {
        auto doc = Dump();
        for (auto& o : doc["objects"])
            if (o["path"] == "Box") return o["components"][0]["fields"];
        return nullptr;
    }
    fs::path dir;
    app::RunOptions options;
};
}  // namespace

TEST_F(Runner, DumpShowsFieldsReadFromTheSceneFile) {
    options.frames = 10;
    ASSERT_EQ(Run(), 0);
    auto doc = Dump();
    EXPECT_EQ(doc["frame"], 10);
    EXPECT_EQ(doc["activeScene"], "Tiny");
    auto f = CounterFields();
    EXPECT_EQ(f["count"], 5);
    EXPECT_EQ(f["label"], "from file");
    // One update for each of the 10 frames, the first included.
    EXPECT_EQ(f["updates"], 10);
}

TEST_F(Runner, ScriptCallsSetsAndCommandLineStepsRunAtTheirFrames) {
    // Nothing in the Tiny scene reacts to a press, so the down and up steps only have to be
    // accepted and leave the exit code at 0.
    std::ofstream(dir / "script.json") << R"([
        {"frame": 2, "call": "Box:Counter.Add", "args": [10]},
        {"frame": 3, "set": "Box:Counter.label", "value": "scripted"},
        {"frame": 4, "down": [960, 540]}, {"frame": 5, "up": [960, 540]}])";
    options.inputFile = (dir / "script.json").string();
    app::ScriptStep s;
    std::string error;
    // The same kind of step in its command-line form: frame, object, component, method, then the
    // argument.
    ASSERT_TRUE(app::ParseCallOption("1@Box:Counter.Add=100", s, error)) << error;
    options.steps.push_back(s);
    // The last scripted step is at frame 5, so the run has to go past it.
    options.frames = 6;
    ASSERT_EQ(Run(), 0);
    auto f = CounterFields();
    // 5 from the scene, 100 from the command-line step and 10 from the script file: 115 only if
    // both sources of steps ran.
    EXPECT_EQ(f["count"], 115);
    EXPECT_EQ(f["label"], "scripted");
}

TEST_F(Runner, PrefsFromTheCommandLineAreStoredBeforeTheFirstFrame) {
    options.prefs = {"music_on=0", "Quillary-Name=abc"};
    ASSERT_EQ(Run(), 0);
    Prefs p(options.prefsFile);
    // The fallback 5 differs from the stored 0, so reading 0 shows the value was really written,
    // not merely missing.
    EXPECT_EQ(p.GetInt("music_on", 5), 0);
    EXPECT_EQ(p.GetString("Quillary-Name"), "abc");
}

TEST_F(Runner, BadInputsExitWithTwo) {
    options.scene = "Nope";
    EXPECT_EQ(Run(), 2);
    // The good scene is put back so that the next two failures can come only from the input file:
    // first a position with one coordinate, then a file that isn't there.
    options.scene = "Tiny";
    std::ofstream(dir / "bad.json") << R"([{"frame": 1, "down": [1]}])";
    options.inputFile = (dir / "bad.json").string();
    EXPECT_EQ(Run(), 2);
    options.inputFile = (dir / "missing.json").string();
    EXPECT_EQ(Run(), 2);
}

// Either being headless or having a given frame count is enough to keep the default seed; only
// with both off does each call draw a new one.
TEST(SessionSeed, OnlyAChildsSessionInTheWindowIsSeededAfresh) {
    app::RunOptions o;
    o.headless = true;
    const unsigned fixed = engine::EngineConfig{}.randomSeed;
    EXPECT_EQ(app::SessionSeed(o), fixed);
    o.headless = false;
    o.framesGiven = true;  // a scripted window check
    EXPECT_EQ(app::SessionSeed(o), fixed);
    o.framesGiven = false;
    // Two sessions: drawn afresh (equal by chance once in four billion).
    EXPECT_NE(app::SessionSeed(o), app::SessionSeed(o));
}

TEST(InputScript, StepErrorsNameTheStepAndField) {
    std::vector<app::ScriptStep> steps;
    std::string error;
    // The expected text is a fragment searched for within the message, so the wording around it
    // may change freely.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"([{"down": [1, 2]}])", "step 0: 'frame' must be a whole number"},
        {R"([{"frame": 1, "down": [1, 2], "up": [1, 2]}])", "needs exactly one of"},
        {R"([{"frame": 1, "call": 3}])", "'call' must be"},
        {R"([{"frame": 1, "set": "A:B.c"}])", "'set' needs"},
        {R"([{"frame": 1, "key": "space"}])", "step 0: 'key' must be \"escape\""},
        {R"({"steps": 3})", "expected a list of steps"},
        {R"([{"frame": 1, )", "malformed JSON"},
    };
    for (auto& c : cases) {
        steps.clear();
        EXPECT_FALSE(app::ParseInputScript(c.text, "s.json", steps, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    ASSERT_TRUE(app::ParseInputScript(R"([{"frame": 0, "move": [1, 2], "world": true}, {"frame": 3, "load": "Main"}])",
                                      "s.json", steps, error));
    EXPECT_TRUE(steps[0].world);
    EXPECT_EQ(steps[1].scene, "Main");
}

TEST(RunnerOnShippedContent, ScriptedPressOnAButtonTogglesItsPanel) {
    Log::SetEcho(false);
    auto dir = fs::temp_directory_path() / ("quillary-sandbox-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.scene = "Sandbox";
    o.frames = 5;
    o.contentRoots = {QUILLARY_SOURCE_CONTENT};
    o.prefsFile = (dir / "prefs.db").string();
    o.dumpFile = (dir / "dump.json").string();
    o.failOnError = true;
    app::ScriptStep down, up;
    down.kind = app::ScriptStep::Kind::Down;
    down.frame = 1;
    down.position = {200, 150};  // inside the button at the bottom-left of the reference screen
    // The release copies the press, position included, so both land on the same button; only kind
    // and frame differ. With 5 frames the run continues after the release at frame 3.
    up = down;
    up.kind = app::ScriptStep::Kind::Up;
    up.frame = 3;
    o.steps = {down, up};
    ASSERT_EQ(app::RunHeadless(o), 0);
    std::ifstream in(o.dumpFile);
    auto doc = nlohmann::json::parse(in);
    // Starts as true so that a dump without the badge fails the test rather than passing as
    // hidden.
    bool badgeActive = true;
    for (auto& obj : doc["objects"])
        if (obj["path"] == "Canvas/Badge") badgeActive = obj["active"];
    EXPECT_FALSE(badgeActive);
    fs::remove_all(dir);
}
