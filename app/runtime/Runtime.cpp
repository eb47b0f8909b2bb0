/*
 * Turns the command line into run options, sets an engine up from them and drives a run that has
 * no window. The parser fills a RunOptions and turns down values and combinations that do not fit,
 * so a bad command line ends before an engine exists. The headless driver then takes a Run through
 * its stages in a fixed order: prepare, load the first scene, start, step until it says it is
 * over, finish. Results travel as ints, where -1 means go on and 0 or more is the exit code to
 * stop with. The start-up figure rests on one clock reading taken during static initialisation.
 */
#include "runtime/Runtime.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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
#include "runtime/Run.h"

namespace app {

namespace {
// Static initialisation runs before main: the earliest moment this program can see.
const auto processStart = std::chrono::steady_clock::now();
}  // namespace

// Uses the steady clock at both ends, so a change of the system time during start-up cannot bend
// the figure. The result keeps its fraction of a millisecond.
double MillisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
}

// The caller must have drawn the first frame already, because the time is read here. The flush
// gets the line out at once even when stdout is a pipe and would hold it back until the process
// ends.
void ReportStartup() {
    std::printf("startup: first frame rendered after %.1f ms\n", MillisecondsSinceStart());
    std::fflush(stdout);
}

std::vector<std::string> DefaultContentRoots() {
    // The variable replaces the built-in folders and does not add to them. Set but empty counts as
    // unset.
    if (const char* env = std::getenv("QUILLARY_CONTENT"); env && *env) {
        std::vector<std::string> roots;
        std::stringstream ss(env);
        std::string part;
        // Empty parts are dropped, so "/a::/b" gives /a and /b, in that order. An empty root must
        // not get in, since as a path prefix it would mean the working directory.
        while (std::getline(ss, part, ':'))
            if (!part.empty()) roots.push_back(part);
        return roots;
    }
    // The order is the search order: built content comes ahead of the authored content.
    return {QUILLARY_BUILD_CONTENT_DIR, QUILLARY_CONTENT_DIR};
}

unsigned SessionSeed(const RunOptions& options) {
    // The fixed seed is read from a default EngineConfig, not repeated here, so the two cannot
    // drift apart. It depends on framesGiven and not on the frame count, which has a value even
    // when the user gave none.
    if (options.headless || options.framesGiven) return engine::EngineConfig{}.randomSeed;
    return std::random_device{}();
}

// Call it once on a new engine, before a scene loads, since scenes need the component types
// registered here.
void SetUpEngine(engine::Engine& engine, const RunOptions& options) {
    engine.input().mobilePlatform = options.mobile;
    engine::RegisterPrefsModule(engine, options.prefsFile.empty() ? engine::Prefs::DefaultPath() : options.prefsFile);
    engine::AudioMixerOptions audio;
    // Headless runs make no sound: the clock, not the device, decides what is playing.
    audio.openDevice = !options.headless;
    engine::RegisterAudioModule(engine, audio);
    // A parent's recordings sit beside the preferences, in the user's data folder.
    const std::string prefs = options.prefsFile.empty() ? engine::Prefs::DefaultPath() : options.prefsFile;
    // The audio module has to be registered before its user clips are asked for. With preferences
    // at /data/q/p.db the folder is /data/q/voice; a bare file name has no parent, which leaves
    // the relative folder "voice".
    engine::GetUserClips(engine)->SetFolder((std::filesystem::path(prefs).parent_path() / "voice").string());
    engine::RegisterAnimModule(engine);
    engine::RegisterRenderModule(engine);
    engine::RegisterTextModule(engine);
    engine::RegisterPhysicsModule(engine);
    engine::RegisterUiModule(engine);
    game::RegisterGameComponents(engine.registry());
    game::RegisterGameSoundSwitches(engine);
}

// Reads in two passes: CLI11 checks single values while parsing, then the code below checks how
// options go together and turns texts into steps. On an error `o` may be partly filled, so use it
// only after -1.
int ParseCommandLine(int argc, char** argv, RunOptions& o) {
    CLI::App cli{"Quillary: trace the letters of the Arabic alphabet", "quillary"};
    std::string size;
    // These are collected as raw text and converted after the parse, where a malformed one can be
    // reported with its own message.
    std::vector<std::string> calls, sets;
    cli.add_flag("--headless", o.headless, "Run without a window, on a virtual clock");
    cli.add_option("--scene", o.scene, "Scene to start with (default Main)");
    auto* frames =
        cli.add_option("--frames", o.frames, "Frames to run (headless default 1; a window closes after them)")
            ->check(CLI::Range(0, 100000000));
    // The handle is kept because o.dt has a default: only the option's count tells whether the
    // user typed it. The same goes for --frames, --prefs and --renderer.
    auto* dt =
        cli.add_option("--dt", o.dt, "Seconds per headless frame (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--input", o.inputFile, "JSON input script of timed steps");
    cli.add_option("--dump", o.dumpFile, "Write the live scene as JSON at the end");
    auto* prefsFile = cli.add_option("--prefs", o.prefsFile, "Preferences database to use instead of the user's");
    cli.add_option("--pref", o.prefs, "KEY=VALUE stored before the first frame (int or string)");
    cli.add_option("--log", o.logFile, "Write the log to this file");
    cli.add_option("--screenshot", o.screenshotFile, "Save a PNG of the last frame");
    cli.add_option("--size", size, "Headless surface size WxH (default 1280x720)");
    cli.add_option("--call", calls, "[N@]ObjectPath:Type.Operation[=arg]");
    cli.add_option("--set", sets, "[N@]ObjectPath:Type.field=value");
    cli.add_flag("--fail-on-error", o.failOnError, "Exit 1 when an error was logged");
    cli.add_flag("--mobile", o.mobile, "Behave as on a phone (the pointer is a touch)");
    // Zero or one value is accepted, so a bare --autotrace is valid.
    cli.add_option("--autotrace", o.autotrace,
                   "A robot child traces the letter: good (default), lift, leave or wrong-order; the run "
                   "ends when the celebration popup is open")
        ->expected(0, 1)
        ->default_str("good");
    cli.add_flag("--autoplay", o.autoplay,
                 "A robot child plays from the first scene: grid, letter, words, tracing, next letter; the run "
                 "ends when the last letter's celebration popup is open");
    cli.add_flag("--games", o.games,
                 "With --autoplay: from the main menu into the classroom, each game that has a scene played "
                 "once, and back to the main menu");
    cli.add_option("--rounds", o.rounds, "With --autoplay --games: tours played one after the other (default 1)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--letters", o.letters, "Letters the --autoplay robot plays (default 1)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--letter", o.letter, "Index of the current letter, set before the scene loads")
        ->check(CLI::Range(0, 100000));
    cli.add_flag("--word", o.word,
                 "The tracing scene starts on the letter's word of two or three letters (the one its celebration "
                 "offers) instead of the letter; with --autotrace the robot traces it to the word's popup");
    cli.add_flag("--report-startup", o.reportStartup, "Print ms from process start to the first rendered frame");
    auto* renderer = cli.add_option("--renderer", o.renderer,
                                    "Window renderer: auto (the GPU when there is one), software or accelerated")
                         ->check(CLI::IsMember({"auto", "software", "accelerated"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through the same exception as real errors. exit() prints the right
        // text and gives 0 for help; its various error codes are folded into 2, the code used for
        // a bad command line.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Needed because o.frames is 1 by default, which looks the same as a typed --frames 1.
    // SessionSeed relies on the difference.
    o.framesGiven = frames->count() > 0;
    if (o.games && !o.autoplay) {
        std::fprintf(stderr, "quillary: --games goes with --autoplay\n");
        return 2;
    }
    if (o.word && o.autoplay) {
        std::fprintf(stderr, "quillary: --word goes with the tracing scene and --autotrace, not --autoplay\n");
        return 2;
    }
    // Testing --games is enough, as the check above has already tied it to --autoplay. A typed
    // --rounds 1 equals the default and passes without it.
    if (o.rounds != 1 && !o.games) {
        std::fprintf(stderr, "quillary: --rounds goes with --autoplay --games\n");
        return 2;
    }
    // A range check lets NaN through (every comparison with it is false).
    if (!std::isfinite(o.dt) || o.dt < 0.0001 || o.dt > 1.0) {
        std::fprintf(stderr, "quillary: --dt: expected seconds per frame from 0.0001 to 1\n");
        return 2;
    }
    // An empty path (an unset variable in a script) must not fall back to the child's own store.
    if (prefsFile->count() > 0 && o.prefsFile.empty()) {
        std::fprintf(stderr, "quillary: --prefs: the path is empty\n");
        return 2;
    }
    // Each option works with and without a window, except these two, which say why.
    if (!o.headless && dt->count() > 0) {
        std::fprintf(stderr,
                     "quillary: --dt sets the headless clock; a window runs on the real clock (add --headless)\n");
        return 2;
    }
    if (o.headless && renderer->count() > 0) {
        std::fprintf(stderr, "quillary: --renderer picks the window's renderer; headless runs draw offscreen\n");
        return 2;
    }
    // A bare --autotrace can leave the text empty, and empty means off elsewhere, so it is made
    // "good" before the mode is checked.
    if (cli.count("--autotrace") > 0 && o.autotrace.empty()) o.autotrace = "good";
    // The parsed mode is thrown away; this only proves the text valid, and the options keep the
    // text.
    if (game::RobotChild::Mode mode; !o.autotrace.empty() && !game::RobotChild::ParseMode(o.autotrace, mode)) {
        std::fprintf(stderr, "quillary: --autotrace '%s': expected good, lift, leave or wrong-order\n",
                     o.autotrace.c_str());
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::stringstream ss(size);
        // "1280x720" reads as 1280, 'x', 720. "1280*720" fails on the separator and "8x600" on the
        // lower limit of 16. Width and height are stored only after all checks pass, so a bad size
        // leaves the defaults.
        if (!(ss >> w >> x >> h) || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "quillary: --size '%s': expected WxH, e.g. 1280x720\n", size.c_str());
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    // All --call steps go into o.steps ahead of the --set steps, whatever their order on the
    // command line.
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
            // The key must not be empty but the value may be: "k=" passes, "=v" and "k" do not. An
            // empty text fails the search for '=' first, so front() is not called on it.
            std::fprintf(stderr, "quillary: --pref '%s': expected KEY=VALUE\n", p.c_str());
            return 2;
        }
    return -1;
}

// The early returns skip Finish, so a run that could not start does not reach its saving and
// output stage.
int RunHeadless(const RunOptions& options, const std::function<void(engine::Engine&)>& extraSetUp) {
    Run run(options, extraSetUp);
    if (int code = run.Prepare(); code >= 0) return code;
    if (!run.LoadFirstScene()) {
        std::fprintf(stderr, "quillary: scene '%s' could not be loaded\n", options.scene.c_str());
        return 2;
    }
    if (int code = run.Start(); code >= 0) return code;
    // The virtual clock: every frame is dt long, and nothing is drawn unless asked for.
    while (run.Step(options.dt)) {
        // Checked after Step, so a count of 1 means the first frame has just run.
        if (run.framesRun() == 1 && options.reportStartup) {
            // Draw this one frame so the figure covers what a window would show.
            std::string error;
            if (auto target = engine::OffscreenTarget::Create(options.width, options.height, error)) {
                engine::RenderScene(run.engine(), *target);
                ReportStartup();
            } else {
                // A missing target costs only the figure: the error is logged and the run goes on.
                engine::Log::Error("--report-startup: " + error);
            }
        }
    }
    return run.Finish();
}

}  // namespace app
