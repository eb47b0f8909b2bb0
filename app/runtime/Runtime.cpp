#include "runtime/Runtime.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/text/TextModule.h"
#include "engine/ui/UiModule.h"
#include "game/GameModule.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/AutoPlay.h"

namespace app {

namespace {
// Static initialisation runs before main: the earliest moment this program can see.
const auto processStart = std::chrono::steady_clock::now();
}  // namespace

double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

void ReportStartup() {
    std::printf("startup: first frame rendered after %.1f ms\n", MillisecondsSinceStart());
    std::fflush(stdout);
}

std::vector<std::string> DefaultContentRoots() {
    if (const char* env = std::getenv("QUILLARY_CONTENT"); env && *env) {
        std::vector<std::string> roots;
        std::stringstream ss(env);
        std::string part;
        while (std::getline(ss, part, ':'))
            if (!part.empty()) roots.push_back(part);
        return roots;
    }
    return {QUILLARY_BUILD_CONTENT_DIR, QUILLARY_CONTENT_DIR};
}

void SetUpEngine(engine::Engine& engine, const RunOptions& options) {
    engine.input().mobilePlatform = options.mobile;
    engine::RegisterPrefsModule(engine, options.prefsFile.empty() ? engine::Prefs::DefaultPath() : options.prefsFile);
    engine::AudioMixerOptions audio;
    // Headless runs make no sound: the clock, not the device, decides what is playing.
    audio.openDevice = !options.headless;
    engine::RegisterAudioModule(engine, audio);
    engine::RegisterAnimModule(engine);
    engine::RegisterRenderModule(engine);
    engine::RegisterTextModule(engine);
    engine::RegisterPhysicsModule(engine);
    engine::RegisterUiModule(engine);
    game::RegisterGameComponents(engine.registry());
}

int ParseCommandLine(int argc, char** argv, RunOptions& o) {
    CLI::App cli{"Quillary: trace the letters of the Arabic alphabet", "quillary"};
    std::string size;
    std::vector<std::string> calls, sets;
    cli.add_flag("--headless", o.headless, "Run without a window, on a virtual clock");
    cli.add_option("--scene", o.scene, "Scene to start with (default Main)");
    auto* frames =
        cli.add_option("--frames", o.frames, "Frames to run (headless default 1; a window closes after them)")
            ->check(CLI::Range(0, 100000000));
    cli.add_option("--dt", o.dt, "Seconds per headless frame (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--input", o.inputFile, "JSON input script of timed steps");
    cli.add_option("--dump", o.dumpFile, "Write the live scene as JSON at the end");
    cli.add_option("--prefs", o.prefsFile, "Preferences database to use instead of the user's");
    cli.add_option("--pref", o.prefs, "KEY=VALUE stored before the first frame (int or string)");
    cli.add_option("--log", o.logFile, "Write the log to this file");
    cli.add_option("--screenshot", o.screenshotFile, "Save a PNG of the last frame");
    cli.add_option("--size", size, "Headless surface size WxH (default 1280x720)");
    cli.add_option("--call", calls, "[N@]ObjectPath:Type.Operation[=arg]");
    cli.add_option("--set", sets, "[N@]ObjectPath:Type.field=value");
    cli.add_flag("--fail-on-error", o.failOnError, "Exit 1 when an error was logged");
    cli.add_flag("--mobile", o.mobile, "Behave as on a phone (the pointer is a touch)");
    cli.add_option("--autotrace", o.autotrace,
                   "A robot child traces the letter: good (default), lift, leave or wrong-order; the run "
                   "ends when the celebration popup is open")
        ->expected(0, 1)
        ->default_str("good");
    cli.add_flag("--autoplay", o.autoplay,
                 "A robot child plays from the first scene: grid, letter, words, tracing, next letter; the run "
                 "ends when the last letter's celebration popup is open");
    cli.add_option("--letters", o.letters, "Letters the --autoplay robot plays (default 1)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--letter", o.letter, "Index of the current letter, set before the scene loads")
        ->check(CLI::Range(0, 100000));
    cli.add_flag("--report-startup", o.reportStartup, "Print ms from process start to the first rendered frame");
    cli.add_option("--renderer", o.renderer,
                   "Window renderer: auto (the GPU when there is one), software or accelerated")
        ->check(CLI::IsMember({"auto", "software", "accelerated"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    o.framesGiven = frames->count() > 0;
    if (cli.count("--autotrace") > 0 && o.autotrace.empty()) o.autotrace = "good";
    if (game::RobotChild::Mode mode; !o.autotrace.empty() && !game::RobotChild::ParseMode(o.autotrace, mode)) {
        std::fprintf(stderr, "quillary: --autotrace '%s': expected good, lift, leave or wrong-order\n",
                     o.autotrace.c_str());
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::stringstream ss(size);
        if (!(ss >> w >> x >> h) || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "quillary: --size '%s': expected WxH, e.g. 1280x720\n", size.c_str());
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    for (auto& c : calls) {
        ScriptStep s;
        std::string err;
        if (!ParseCallOption(c, s, err)) {
            std::fprintf(stderr, "quillary: %s\n", err.c_str());
            return 2;
        }
        o.steps.push_back(s);
    }
    for (auto& c : sets) {
        ScriptStep s;
        std::string err;
        if (!ParseSetOption(c, s, err)) {
            std::fprintf(stderr, "quillary: %s\n", err.c_str());
            return 2;
        }
        o.steps.push_back(s);
    }
    for (auto& p : o.prefs)
        if (p.find('=') == std::string::npos || p.front() == '=') {
            std::fprintf(stderr, "quillary: --pref '%s': expected KEY=VALUE\n", p.c_str());
            return 2;
        }
    return -1;
}

static void ApplyPrefs(engine::Engine& engine, const std::vector<std::string>& prefs) {
    auto* store = engine.GetService<engine::Prefs>();
    if (!store || prefs.empty()) return;
    for (auto& p : prefs) {
        size_t eq = p.find('=');
        std::string key = p.substr(0, eq), value = p.substr(eq + 1);
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && end && *end == 0 && n >= INT32_MIN && n <= INT32_MAX)
            store->SetInt(key, static_cast<int>(n));
        else
            store->SetString(key, value);
    }
    store->Save();
}

static void ApplyStep(engine::Engine& engine, const ScriptStep& s, int width, int height) {
    using K = ScriptStep::Kind;
    switch (s.kind) {
        case K::Down:
        case K::Move:
        case K::Up: {
            engine::Vec2 p = s.position;
            if (s.world) {
                auto* mapper = engine.GetService<engine::PointerMapping>();
                if (!mapper || !mapper->worldToScreen) {
                    engine::Log::Error("input script: world coordinates need a camera in the scene");
                    return;
                }
                p = mapper->worldToScreen({p.x, p.y, 0});
            } else {
                p = {p.x * static_cast<float>(width) / 1920.0f, p.y * static_cast<float>(height) / 1080.0f};
            }
            if (s.kind == K::Move)
                engine.input().QueueMove(p);
            else
                engine.input().QueuePointer(p, s.kind == K::Down);
            break;
        }
        case K::Call:
        case K::Set: {
            std::string member, error;
            engine::Component* c = engine.ResolveMember(s.member, member, error);
            if (!c) {
                engine::Log::Error("input script: " + error);
                return;
            }
            bool ok = s.kind == K::Call ? engine.CallMethod(*c, member, s.arg, &error)
                                        : engine.SetField(*c, member, s.valueJson, &error);
            if (!ok) engine::Log::Error("input script: " + s.member + ": " + error);
            break;
        }
        case K::Load:
            engine.LoadScene(s.scene);
            break;
    }
}

static bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool WriteRunOutputs(engine::Engine& engine, const RunOptions& options) {
    bool ok = true;
    if (!options.dumpFile.empty() && !WriteText(options.dumpFile, engine.DumpJson())) {
        std::fprintf(stderr, "quillary: cannot write the dump to '%s'\n", options.dumpFile.c_str());
        ok = false;
    }
    if (!options.logFile.empty()) {
        std::string text;
        for (auto& e : engine::Log::Entries())
            text += std::to_string(e.frame) + " [" + engine::ToString(e.level) + "] " + e.message + "\n";
        if (!WriteText(options.logFile, text)) {
            std::fprintf(stderr, "quillary: cannot write the log to '%s'\n", options.logFile.c_str());
            ok = false;
        }
    }
    return ok;
}

int RunHeadless(const RunOptions& options, const std::function<void(engine::Engine&)>& extraSetUp) {
    std::vector<ScriptStep> steps = options.steps;
    if (!options.inputFile.empty()) {
        std::ifstream in(options.inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "quillary: input script '%s' cannot be read\n", options.inputFile.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        if (!ParseInputScript(ss.str(), options.inputFile, steps, error)) {
            std::fprintf(stderr, "quillary: %s\n", error.c_str());
            return 2;
        }
    }
    std::stable_sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return a.frame < b.frame; });

    engine::EngineConfig config;
    config.contentRoots = options.contentRoots.empty() ? DefaultContentRoots() : options.contentRoots;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    engine::Engine engine(config);
    SetUpEngine(engine, options);
    if (extraSetUp) extraSetUp(engine);
    if (!engine.HasScene(options.scene)) {
        std::fprintf(stderr, "quillary: unknown scene '%s' (no scenes/%s.json in the content folders)\n",
                     options.scene.c_str(), options.scene.c_str());
        return 2;
    }
    ApplyPrefs(engine, options.prefs);
    if (options.letter >= 0) game::ShapesManager::Shape::selectedShapeID = options.letter;
    if (!engine.LoadSceneNow(options.scene)) {
        std::fprintf(stderr, "quillary: scene '%s' could not be loaded\n", options.scene.c_str());
        return 2;
    }

    std::unique_ptr<game::RobotChild> robot;
    if (!options.autotrace.empty()) {
        game::RobotChild::Mode mode = game::RobotChild::Mode::Good;
        game::RobotChild::ParseMode(options.autotrace, mode);
        robot = std::make_unique<game::RobotChild>(engine, mode);
    }
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay && !robot) player = std::make_unique<AutoPlayer>(engine, options.letters);
    // A robot run without --frames gets a minute of play per letter.
    const int frames = robot && !options.framesGiven    ? 3600
                       : player && !options.framesGiven ? 3600 * options.letters
                                                        : options.frames;
    size_t next = 0;
    bool celebrated = false;
    for (int f = 0; f < frames && !celebrated; ++f) {
        while (next < steps.size() && steps[next].frame <= f)
            ApplyStep(engine, steps[next++], options.width, options.height);
        if (robot) robot->Step(static_cast<float>(options.dt));
        if (player) player->Step(static_cast<float>(options.dt));
        engine.Frame(options.dt);
        celebrated = (robot && game::RobotChild::CelebrationOpen()) || (player && player->finished());
        if (f == 0 && options.reportStartup) {
            // Headless runs draw only for screenshots: draw this one frame so the figure
            // covers what a window would show.
            std::string error;
            if (auto target = engine::OffscreenTarget::Create(options.width, options.height, error)) {
                engine::RenderScene(engine, *target);
                ReportStartup();
            } else {
                engine::Log::Error("--report-startup: " + error);
            }
        }
    }
    // Let the popup finish its opening pop so a screenshot shows it whole.
    for (int f = 0; celebrated && f < 30; ++f) engine.Frame(options.dt);
    if (player && !celebrated && !player->endless())
        engine::Log::Error("--autoplay: " + std::to_string(player->lettersDone()) + " of " +
                           std::to_string(options.letters) + " letters done after " + std::to_string(frames) +
                           " frames, waiting for " + player->waitingFor());
    if (robot && !celebrated)
        engine::Log::Error("--autotrace: the letter was not finished after " + std::to_string(frames) + " frames");
    while (!celebrated && next < steps.size() && steps[next].frame <= options.frames)
        ApplyStep(engine, steps[next++], options.width, options.height);

    int code = 0;
    if (!options.screenshotFile.empty()) {
        auto* shot = engine.GetService<engine::ScreenshotService>();
        if (!shot || !shot->save) {
            engine::Log::Error("--screenshot: this build has no renderer");
            code = 1;
        } else if (!shot->save(options.screenshotFile)) {
            code = 1;
        }
    }
    if (!WriteRunOutputs(engine, options)) code = 1;
    if (options.failOnError && engine::Log::CountAtLeast(engine::LogLevel::Error) > 0 && code == 0) code = 1;
    if ((robot || (player && !player->endless())) && !celebrated && code == 0) code = 1;
    return code;
}

}  // namespace app
