// Damaged files: each gives an error naming the file and the field, the engine keeps running,
// and stored preferences are never thrown away.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/anim/AnimatorController.h"
#include "engine/prefs/Prefs.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives empty text. The tests that damage a sample therefore assert
// first that it is not empty, because half of nothing would only repeat the empty case.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    // An output stream does not create folders, so the parents are made first.
    fs::create_directories(p.parent_path());
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the engine looks for it. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

// Every error line logged so far, for failure messages.
std::string Errors() {
    std::string out;
    for (auto& e : Log::Entries())
        if (e.level == LogLevel::Error) out += "  " + e.message + "\n";
    return out.empty() ? "  (no error logged)\n" : out;
}

// True when one error line names both the file and the field.
bool ErrorNames(const std::string& file, const std::string& field) {
    // Both words must stand in the same entry: one error with the file and another with the field
    // do not count. The search is by plain substring, and entries of other levels are skipped.
    for (auto& e : Log::Entries())
        if (e.level == LogLevel::Error && e.message.find(file) != std::string::npos &&
            e.message.find(field) != std::string::npos)
            return true;
    return false;
}

// Gives each test a folder of its own, named after the process and the test, that serves as the
// engine's first content root and holds its preferences. A test writes damaged files there, calls
// Start, loads them, and ends with ExpectStillRunning, which needs the engine that Start made.
class Damaged : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        dir = fs::temp_directory_path() / ("quillary-damaged-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an earlier process with the same number would otherwise mix its
        // files into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine goes first, because its content root and its preferences file lie in the
        // folder being removed.
        engine.reset();
        fs::remove_all(dir);
    }
    // An engine set up as the game's, reading `dir` before the real content.
    Engine& Start() {
        EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        // Being first in the list lets a damaged file stand in for a shipped one of the same name,
        // while everything the test did not write still comes from the real content.
        config.contentRoots.insert(config.contentRoots.begin(), dir.string());
        engine.reset();  // engines nest: the old one goes before the new one exists
        engine = std::make_unique<Engine>(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = (dir / "prefs.db").string();
        app::SetUpEngine(*engine, options);
        return *engine;
    }
    // The engine is still usable: frames run and a good scene loads and runs.
    void ExpectStillRunning() {
        // These frames run in whatever the damaged load left behind, so a crash that only shows on
        // update is caught here, before the good scene replaces it.
        for (int i = 0; i < 3; ++i) engine->Frame(1.0 / 60);
        WriteText(dir / "scenes" / "Good.json",
                  R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
        // The damaged file has already logged errors, so the check compares counts instead of
        // expecting zero: only errors from loading and running the good scene fail it.
        size_t before = Log::CountAtLeast(LogLevel::Error);
        EXPECT_TRUE(engine->LoadSceneNow("Good"));
        engine->Frame(1.0 / 60);
        EXPECT_NE(engine->Find("Main Camera"), nullptr);
        EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), before) << Errors();
    }
    std::string RealContent(const std::string& relative) {
        return ReadText(fs::path(QUILLARY_SOURCE_CONTENT) / relative);
    }
    std::string TestContent(const std::string& relative) {
        return ReadText(fs::path(QUILLARY_TEST_CONTENT) / relative);
    }

    fs::path dir;
    std::unique_ptr<Engine> engine;
};

// `field` is a bare pointer, so the text it points at must outlive the case. Literals do; a name
// built at run time has to be kept in a string beside the list.
struct Case {
    const char* name;  // also the file name
    std::string text;
    const char* field;  // what the error must name besides the file
};

// Rounds down, so 5 characters become 2. A JSON object cut this way has lost its closing brace,
// which makes it malformed wherever the cut falls.
std::string Half(const std::string& s) {
    return s.substr(0, s.size() / 2);
}

// `inner` wrapped `levels` times in `open` ... `close`.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int levels) {
    // Nested("[", "1", "]", 3) gives "[[[1]]]". The loops use no stack however deep the result is,
    // so only the code under test has to cope with the depth.
    std::string out;
    // The exact final size: 100000 levels of "[" and "]" around "1" take 2 * 100000 + 1 = 200001
    // bytes, reserved once.
    out.reserve((open.size() + close.size()) * static_cast<size_t>(levels) + inner.size());
    for (int i = 0; i < levels; ++i) out += open;
    out += inner;
    for (int i = 0; i < levels; ++i) out += close;
    return out;
}

TEST_F(Damaged, SceneFilesNameFileAndField) {
    const std::string sandbox = RealContent("scenes/Sandbox.json");
    ASSERT_FALSE(sandbox.empty());
    // The sizes of the numbers decide which error is due. 1e999 is beyond a double (about
    // 1.8e308), so the parser itself refuses it, while 1e300 is a valid double but beyond a float
    // (about 3.4e38), so the error has to name the field. The layer 18446744073709551615 is 2^64 -
    // 1, which fits only an unsigned 64-bit integer.
    const std::vector<Case> cases = {
        {"Truncated", Half(sandbox), "malformed JSON"},
        {"Empty", "", "malformed JSON"},
        {"NotAnObject", "[1, 2, 3]", "objects"},
        {"ObjectsNotAList", R"({"objects": {"name": "A"}})", "objects"},
        {"EntryNotAnObject", R"({"objects": [42]})", "objects"},
        {"BadPosition", R"({"objects": [{"name": "Cam", "position": "left"}]})", "position"},
        {"BadActive", R"({"objects": [{"name": "Cam", "active": "yes"}]})", "active"},
        {"BadFieldKind",
         R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": "big"}]}]})",
         "orthographicSize"},
        {"NumberTooLargeForJson", R"({"objects": [{"name": "Cam", "position": [1e999, 0]}]})", "malformed JSON"},
        {"HugeScale", R"({"objects": [{"name": "Cam", "scale": 1e300, "rotation": -1e300}]})", "scale"},
        {"HugeLayer", R"({"objects": [{"name": "Cam", "layer": 18446744073709551615}]})", "layer"},
        {"HugeNumber",
         R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 1e300}]}]})",
         "orthographicSize"},
        {"UnknownType", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})", "NoSuchThing"},
        {"TypeMissing", R"({"objects": [{"name": "X", "components": [{"enabled": true}]}]})", "type"},
        {"BadChildren", R"({"objects": [{"name": "X", "children": "none"}]})", "children"},
        // Deep nesting once ended the program (one call per level, and the whole bad value
        // written into the message).
        {"DeepChildren",
         R"({"objects": [)" + Nested(R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}", 20000) + "]}",
         "nested deeper than 100 levels"},
        {"DeepNonObjectEntry", R"({"objects": [{"name": "X", "children": [)" + Nested("[", "1", "]", 100000) + "]}]}",
         "must be a JSON object, got [[[[[[[...]]]]]]]"},
        {"MissingTemplate", R"({"objects": [{"name": "X", "template": "NoSuchTemplate"}]})", "NoSuchTemplate"},
        // Keys of the wrong kind that were once read before being checked.
        {"NameNotAString", R"({"objects": [{"name": [{"type": "Camera"}]}]})", "name"},
        {"BadPersistent", R"({"objects": [{"name": "Cam", "persistent": "yes"}]})", "persistent"},
        {"RefPathNotAString",
         R"({"objects": [{"name": "S", "components": [{"type": "ActiveSwitch", "target": {"path": 7}}]}]})", "path"},
        {"RefTypeNotAString",
         R"({"objects": [{"name": "S", "components": [{"type": "ActiveSwitch", "target": {"path": "S", "type": []}}]}]})",
         "type"},
    };
    // Each case gets an empty log and a new engine, so neither an old message nor something
    // already loaded can make it pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Start();
        const std::string file = std::string("scenes/") + c.name + ".json";
        WriteText(dir / file, c.text);
        // The result is not checked, because the cases differ in how much of the scene is damaged;
        // what counts is the message and that the engine goes on.
        engine->LoadSceneNow(c.name);
        EXPECT_TRUE(ErrorNames(c.name, c.field)) << Errors();
        // Messages stay short whatever the file holds.
        for (auto& e : Log::Entries()) EXPECT_LT(e.message.size(), 400u) << e.message.substr(0, 400);
        ExpectStillRunning();
    }
}

TEST_F(Damaged, TemplateFilesNameFileAndFieldAndScenesPlacingThemStillLoad) {
    const std::string widget = TestContent("templates/Widget.json");
    ASSERT_FALSE(widget.empty());
    // For NotAnObjectT and SelfT the field is the file's own name, so there the check asks only
    // for an error naming the template. SelfT places itself as its child, which has to end in an
    // error and not in endless copies.
    const std::vector<Case> cases = {
        {"TruncatedT", Half(widget), "malformed JSON"},
        {"NotAnObjectT", R"("Widget")", "NotAnObjectT"},
        {"BadScaleT", R"({"name": "W", "scale": [1, "x", 1]})", "scale"},
        {"BadFieldT", R"({"name": "W", "components": [{"type": "Camera", "backgroundColor": 7}]})", "backgroundColor"},
        {"SelfT", R"({"name": "W", "children": [{"template": "SelfT"}]})", "SelfT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Start();
        WriteText(dir / "templates" / (std::string(c.name) + ".json"), c.text);
        // The templates are reached through a scene that places them; it is rewritten for each
        // case with the current name.
        WriteText(dir / "scenes" / "Placing.json",
                  std::string(R"({"objects": [{"name": "Copy", "template": ")") + c.name + R"("}]})");
        engine->LoadSceneNow("Placing");
        EXPECT_TRUE(ErrorNames(c.name, c.field)) << Errors();
        ExpectStillRunning();
    }
}

// Every template the games ship, hand-made or written by the content pipeline (one of each
// generated kind: the catalogue, the album, the paths, a puzzle word, a letter word), damaged
// two ways: cut in half, and its first number turned into text. The error names the file (and
// the field), and the scenes that place the template, directly or through another template,
// still load and run (the first of them for a template more than one scene places).
TEST_F(Damaged, EveryShippedTemplateDamagedLeavesTheScenesUsingItRunning) {
    std::map<std::string, std::string> templates, scenes;  // name -> text, first root wins
    for (const auto& root : app::DefaultContentRoots()) {
        std::error_code ec;
        // With `ec` given, a root that lacks one of the folders yields an empty range instead of
        // an exception.
        for (const auto& [folder, into] : {std::pair{"templates", &templates}, std::pair{"scenes", &scenes}})
            for (const auto& e : fs::directory_iterator(fs::path(root) / folder, ec))
                if (e.path().extension() == ".json") into->emplace(e.path().stem().string(), ReadText(e.path()));
    }
    // Generated templates come by the dozen, one per word: one of each kind is enough.
    std::set<std::string> kinds;
    std::vector<std::string> picked;
    for (const auto& [name, text] : templates) {
        // The kind is everything before the last dash: "word-cat" and "word-dog" share "word", so
        // the second insert fails and that name is skipped. A name without a dash is always
        // picked. The map is sorted, so the same one of each kind is picked on every run with the
        // same content.
        const size_t dash = name.rfind('-');
        if (dash != std::string::npos && !kinds.insert(name.substr(0, dash)).second) continue;
        picked.push_back(name);
    }
    // If the content folders were not found, the loops below would have nothing to do and the test
    // would pass without testing anything.
    ASSERT_GT(picked.size(), 20u);
    for (const char* needed : {"PuzzleAlbum", "SnakePaths", "ArabicLetters", "Balloon", "PuzzleBrick", "RopeRig"})
        EXPECT_TRUE(templates.count(needed)) << needed;

    // What each file names, read once: the text between every two neighbouring quotes, so a name
    // (which holds no quote) is in the set exactly when the file holds it in quotes.
    auto quotedIn = [](const std::map<std::string, std::string>& files) {
        std::map<std::string, std::set<std::string>> names;
        for (const auto& [file, text] : files) {
            std::set<std::string>& found = names[file];
            // The closing quote of one piece opens the next, so {"name": "A"} gives `name`, `: `
            // and `A`. The scraps between strings are kept on purpose: pairing quotes off would go
            // wrong after an escaped quote, while here no neighbouring pair is passed over.
            for (size_t a = text.find('"'), b; a != std::string::npos; a = b) {
                b = text.find('"', a + 1);
                if (b == std::string::npos) break;
                found.insert(text.substr(a + 1, b - a - 1));
            }
        }
        return names;
    };
    const auto sceneNames = quotedIn(scenes), templateNames = quotedIn(templates);
    // The scenes placing `name`: those naming it, and those placing a template that names it.
    auto users = [&](const std::string& name) {
        // Works outward from `name`. If scene S names template B and B names A, then users("A")
        // finds no scene at first, queues B, and finds S through it. `seen` holds the starting
        // name and each template queued, so templates that name each other are visited once and
        // the loop ends.
        std::set<std::string> found, seen{name};
        std::vector<std::string> todo{name};
        while (!todo.empty()) {
            const std::string named = todo.back();
            todo.pop_back();
            for (const auto& [scene, names] : sceneNames)
                if (names.count(named)) found.insert(scene);
            for (const auto& [other, names] : templateNames)
                if (names.count(named) && seen.insert(other).second) todo.push_back(other);
        }
        return found;
    };

    // Group 1 is the field and group 2 its number. The number must follow the colon and one space
    // directly, so numbers inside a list, as in "scale": [1, 1], are passed over.
    const std::regex firstNumber(R"re("(\w+)": (-?[0-9][0-9.]*))re");
    int damagedScenes = 0;
    for (const std::string& name : picked) {
        const std::string& text = templates[name];
        std::vector<Case> damage = {{"half", Half(text), "malformed JSON"}};
        std::smatch m;
        // Declared outside the `if` because the second case keeps a pointer into this string,
        // which is read in the loop below.
        std::string field;
        if (std::regex_search(text, m, firstNumber)) {
            field = m[1].str();
            // Only the number is replaced and the rest of the text stays as it was: "length": 12
            // becomes "length": "x". The file is still valid JSON, so the error must name the
            // field.
            damage.push_back(
                {"text for a number",
                 text.substr(0, size_t(m.position(2))) + "\"x\"" + text.substr(size_t(m.position(2) + m.length(2))),
                 field.c_str()});
        }
        for (const auto& c : damage) {
            SCOPED_TRACE(name + ", " + c.name);
            Log::Clear();
            // Written before Start, so that an engine which reads the template while being set up
            // meets the damaged one as well.
            WriteText(dir / "templates" / (name + ".json"), c.text);
            Start();
            std::set<std::string> using_ = users(name);
            // The error may come while the engine starts, when the scene loads or during its
            // frames, so `named` gathers the answer over all three.
            bool named = ErrorNames(name, c.field);
            int played = 0;
            for (const std::string& scene : using_) {
                if (++played > 1) break;
                SCOPED_TRACE("scene " + scene);
                engine->LoadSceneNow(scene);
                for (int i = 0; i < 10; ++i) engine->Frame(1.0 / 60);
                named = named || ErrorNames(name, c.field);
                ++damagedScenes;
            }
            // A template no scene names (placed by code): load it the way a scene would.
            if (using_.empty()) {
                WriteText(dir / "scenes" / "Placing.json",
                          R"({"objects": [{"name": "Copy", "template": ")" + name + R"("}]})");
                engine->LoadSceneNow("Placing");
                named = named || ErrorNames(name, c.field);
            }
            EXPECT_TRUE(named) << Errors();
            for (auto& e : Log::Entries()) EXPECT_LT(e.message.size(), 400u) << e.message.substr(0, 400);
            ExpectStillRunning();
        }
        // Without this, the next template's scenes would also load this damaged one, and an error
        // could no longer be tied to one file.
        fs::remove(dir / "templates" / (name + ".json"));
    }
    // Counts scene loads, so a template damaged in two ways adds two. It shows that users() really
    // found scenes and that the fallback scene did not do all the work.
    EXPECT_GT(damagedScenes, 15);
}

// Loads each controller directly, so the message is read from the returned error string and not
// from the log. It has to hold the path under animators/, not just the name.
TEST_F(Damaged, AnimatorControllersNameFileAndField) {
    const std::string letter = TestContent("animators/Letter.json");
    ASSERT_FALSE(letter.empty());
    // As with scenes, 1e300 parses and must be refused by its field, while 1e400 is too large for
    // a double and makes the whole file invalid JSON.
    const std::vector<Case> cases = {
        {"TruncatedA", Half(letter), "not valid JSON"},
        {"NotAnObjectA", "[]", "NotAnObjectA"},
        {"NoLayersA", R"({"layers": []})", "layers"},
        {"BadParamTypeA",
         R"({"parameters": [{"name": "p", "type": "colour"}], "layers": [{"states": [{"name": "S"}]}]})", "type"},
        {"UnknownStateA",
         R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "Nowhere"}]}]})", "Nowhere"},
        {"UnknownClipA", R"({"layers": [{"states": [{"name": "S", "clip": "Missing"}]}]})", "Missing"},
        {"UnknownComponentA",
         R"({"layers": [{"states": [{"name": "S", "clip": "C"}]}],
             "clips": {"C": {"length": 1, "curves": [{"component": "Imag", "field": "color.a",
                                                       "keys": [{"time": 0, "value": 1}]}]}}})",
         "Imag"},
        {"HugeTimeA",
         R"({"layers": [{"states": [{"name": "S", "clip": "C"}]}],
             "clips": {"C": {"events": [{"time": 1e300, "function": "F"}]}}})",
         "time"},
        {"NumberTooLargeA", R"({"layers": [{"states": [{"name": "S", "speed": 1e400}]}]})", "not valid JSON"},
        {"BadKeysA",
         R"({"layers": [{"states": [{"name": "S", "clip": "C"}]}],
             "clips": {"C": {"length": 1, "curves": [{"property": "localScale", "keys": "many"}]}}})",
         "keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Start();
        WriteText(dir / "animators" / (std::string(c.name) + ".json"), c.text);
        std::string error;
        EXPECT_EQ(engine->assets().Load<AnimatorController>(c.name, &error), nullptr);
        EXPECT_NE(error.find(std::string("animators/") + c.name + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        // An animator naming the broken controller leaves its scene playable.
        WriteText(dir / "scenes" / "Animated.json",
                  std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": ")") +
                      c.name + R"("}]}]})");
        // Here the load must succeed: a broken controller costs the animator its animation, not
        // the scene its objects. The first frames of ExpectStillRunning then run with this scene
        // in place.
        EXPECT_TRUE(engine->LoadSceneNow("Animated"));
        ExpectStillRunning();
    }
}

TEST_F(Damaged, FieldSetByNameRejectsNumbersOutOfRange) {
    Start();
    WriteText(dir / "scenes" / "Cam.json",
              R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Cam"));
    std::string member, error;
    // Turns the text address into the component and fills `member`, which SetField takes below.
    Component* camera = engine->ResolveMember("Cam:Camera.orthographicSize", member, error);
    ASSERT_NE(camera, nullptr) << error;
    // The values are JSON text: a number too large for a double, one too large for a float, and a
    // quoted string. Each must be refused with the full address in the error, and the log is
    // emptied each time so that an earlier refusal cannot count.
    for (const char* value : {"1e999", "1e300", "\"big\""}) {
        SCOPED_TRACE(value);
        Log::Clear();
        EXPECT_FALSE(engine->SetField(*camera, member, value, &error));
        EXPECT_TRUE(ErrorNames("Cam:Camera.orthographicSize", "expected a number")) << Errors();
    }
    Log::Clear();
    // A refused value must not block the field: a good one is still accepted afterwards.
    EXPECT_TRUE(engine->SetField(*camera, member, "7", &error)) << error;
    ExpectStillRunning();
}

// Needs no engine or folder, since the parser is handed the text itself. "steps.json" is only the
// label that the errors must repeat; no such file is written.
TEST(DamagedInputScript, ErrorNamesTheFileAndTheStep) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([{"frame": 0, "down": [960, 5)", "malformed JSON"},
        {R"([{"frame": 0, "down": [1e999, 0]}])", "malformed JSON"},
        {R"([{"frame": 0, "down": [1e300, 0]}])", "'down'"},
        {R"([{"frame": -1, "down": [1, 0]}])", "'frame'"},
        {R"([{"frame": 18446744073709551615, "up": [1, 0]}])", "'frame'"},
        {R"({"steps": 3})", "list of steps"},
        {R"([{"frame": 1, "move": "left"}])", "'move'"},
        // Written back as text one call per level, this once ended the program.
        {R"([{"frame": 0, "set": "Cam:Camera.orthographicSize", "value": )" + Nested("[", "1", "]", 100000) + "}]",
         "nested deeper than 32 levels"},
    };
    for (const auto& [text, field] : cases) {
        SCOPED_TRACE(text);
        std::vector<app::ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(app::ParseInputScript(text, "steps.json", steps, error));
        EXPECT_NE(error.find("steps.json"), std::string::npos) << error;
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
}

// ---- stored preferences ----

void Sql(const fs::path& file, const std::string& sql) {
    // The helper returns void because ASSERT needs that. The message is copied before it is freed,
    // and the database is closed before the result is checked, since a failing ASSERT returns at
    // once and would leave the file open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

int CountRows(const fs::path& file) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or the query fails, which keeps a failure apart from
    // an empty table, whose count is 0.
    int count = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int(s, 0);
        // Finalizing comes before closing, because SQLite will not close a connection that still
        // has an open statement. A null statement, left by a failed prepare, is accepted.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return count;
}

TEST_F(Damaged, PrefsFileThatIsNotADatabaseIsMovedAsideAndTheGameRuns) {
    const fs::path file = dir / "prefs.db";
    std::string junk;
    // The 200 lines make 6490 bytes, well over SQLite's 100-byte file header, so this text is not
    // turned down merely for being short.
    for (int i = 0; i < 200; ++i) junk += "this is not a database, line " + std::to_string(i) + "\n";
    // The length is given because the literal holds a zero byte, where a plain C string would end
    // after 15 characters. The 18 bytes are those 15, the zero, the \x10 and the literal's own
    // closing zero.
    const std::vector<std::pair<const char*, std::string>> damage = {
        {"text", junk},
        {"truncated header", std::string("SQLite format 3\0\x10", 18)},
    };
    for (const auto& [what, bytes] : damage) {
        SCOPED_TRACE(what);
        Log::Clear();
        // Clears the first round's store and its .damaged copy, so that the second round is judged
        // on its own files. WriteText makes the folder again.
        fs::remove_all(dir);
        WriteText(file, bytes);

        app::RunOptions options;
        options.headless = true;
        options.scene = "Sandbox";
        options.frames = 5;
        options.prefsFile = file.string();
        options.prefs = {"music_on=0"};
        EXPECT_EQ(app::RunHeadless(options), 0);
        EXPECT_TRUE(ErrorNames(file.string(), "damaged")) << Errors();

        // The damaged bytes are kept, word for word, next to the new store.
        EXPECT_EQ(ReadText(file.string() + ".damaged"), bytes);
        Prefs reopened(file.string());
        EXPECT_TRUE(reopened.isOpen());
        // The fallback 7 differs from the stored 0, so the result proves that the run wrote its
        // setting to the new store.
        EXPECT_EQ(reopened.GetInt("music_on", 7), 0);
    }
}

TEST_F(Damaged, StoredValuesOfTheWrongKindFallBackAndAreKept) {
    const fs::path file = dir / "prefs.db";
    {
        // The inner block closes the store before Sql opens the same file and writes to it
        // directly.
        Prefs make(file.string());
        make.SetInt("good", 7);
        make.SetString("name", "Sara");
        ASSERT_TRUE(make.Save());
    }
    // Five rows that the store's own setters did not write: text and a blob marked as int, a real
    // marked as string, a kind named float, and 1099511627776, which is 2^40 and beyond a 32-bit
    // integer (2147483647).
    Sql(file,
        "INSERT INTO prefs (key, kind, value) VALUES ('intAsText', 'int', 'seven'),"
        " ('stringAsReal', 'string', 3.5), ('tooBig', 'int', 1099511627776),"
        " ('blob', 'int', x'00ff'), ('oddKind', 'float', 1.5);");
    Log::Clear();
    {
        // Each warning is looked for before its key is asked for, so it has to come from opening
        // the store and not from the read.
        Prefs prefs(file.string());
        for (const char* key : {"intAsText", "stringAsReal", "tooBig", "blob", "oddKind"}) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(Log::Contains(file.string() + ": key '" + key + "'", LogLevel::Warning));
            EXPECT_EQ(prefs.GetInt(key, -1), -1);
            EXPECT_EQ(prefs.GetString(key, "fallback"), "fallback");
        }
        EXPECT_EQ(prefs.GetInt("good"), 7);
        // Asking for the other kind gives the fallback, not a conversion.
        EXPECT_EQ(prefs.GetInt("name", 3), 3);
        EXPECT_EQ(prefs.GetString("good", "x"), "x");
        // Saving after a change is the moment when unusable rows could be lost, so the row count
        // below is taken after it.
        prefs.SetInt("later", 1);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 0u) << Errors();
    // Rows the store could not use are left alone for a person to look at.
    EXPECT_EQ(CountRows(file), 8);
}

TEST_F(Damaged, GameRunsWithStoredSettingsOfTheWrongKindAndKeepsThem) {
    const fs::path file = dir / "prefs.db";
    app::RunOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.frames = 30;
    options.prefsFile = file.string();
    // Strings where the sound settings are numbers.
    options.prefs = {"music_on=loud", "sound_on=yes please"};
    // Makes the return value depend on logged errors too, so a setting of the wrong kind has to be
    // handled without one.
    options.failOnError = true;
    EXPECT_EQ(app::RunHeadless(options), 0) << Errors();
    // Read back after the run has ended: the fallback used for sound must not have been written
    // over the stored text.
    Prefs reopened(file.string());
    EXPECT_EQ(reopened.GetString("music_on"), "loud");
    EXPECT_EQ(reopened.GetString("sound_on"), "yes please");
}

}  // namespace
