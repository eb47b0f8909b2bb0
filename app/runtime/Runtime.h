#pragma once
// The command line, the engine's set-up and content folders, and the two drivers of a run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "runtime/InputScript.h"

namespace app {

struct RunOptions {
    bool headless = false;
    std::string scene = "Main";
    int frames = 1;
    bool framesGiven = false;
    double dt = 1.0 / 60.0;
    int width = 1280, height = 720;
    std::string inputFile;
    std::string dumpFile;
    std::string prefsFile;           // empty: the per-user default
    std::vector<std::string> prefs;  // KEY=VALUE
    std::string logFile;
    std::string screenshotFile;
    std::vector<ScriptStep> steps;  // from --call and --set
    bool failOnError = false;
    bool mobile = false;
    bool reportStartup = false;             // print milliseconds from process start to the first rendered frame
    std::vector<std::string> contentRoots;  // empty: DefaultContentRoots()
    std::string autotrace;                  // robot child mode ("good", "lift", "leave", "wrong-order"); empty: off
    int letter = -1;                        // current letter index set before the scene loads; -1: unchanged
    bool word = false;                      // the tracing scene starts on the letter's word instead of the letter
    bool autoplay = false;                  // a robot child plays the app from the first scene for `letters` letters
    int letters = 1;
    bool games = false;             // with autoplay: the tour of every game in the classroom instead of letters
    int rounds = 1;                 // with games: tours played one after the other (soak runs)
    std::string renderer = "auto";  // window renderer: auto, software or accelerated
};

// Content folders in search order: $QUILLARY_CONTENT (colon separated) if set, else the
// built content then the authored content of this source tree.
std::vector<std::string> DefaultContentRoots();

// The engine's random seed for a run: a child's session in the window draws new letters and
// balloons every time; headless runs and scripted window runs (--frames) keep the fixed default
// seed, so they repeat exactly.
unsigned SessionSeed(const RunOptions& options);

// Registers every engine module and the game's components, and opens the preferences.
void SetUpEngine(engine::Engine& engine, const RunOptions& options);

// Parses the command line; returns -1 to go on, or an exit code (0 for --help, 2 for errors).
int ParseCommandLine(int argc, char** argv, RunOptions& options);

// The headless driver of a Run (runtime/Run.h): a virtual clock, nothing shown; the exit code.
// `extraSetUp` lets tests register their own components before the scene loads.
int RunHeadless(const RunOptions& options, const std::function<void(engine::Engine&)>& extraSetUp = {});
// Milliseconds since the process started (as early as the program itself can tell).
double MillisecondsSinceStart();
// Prints "startup: first frame rendered after N ms" to stdout (--report-startup).
void ReportStartup();

// Writes --dump and --log (if asked for); false when one could not be written.
bool WriteRunOutputs(engine::Engine& engine, const RunOptions& options);
// The window driver of a Run: the real clock, the window's events, each frame shown; the exit
// code. With --frames it closes after that many frames; the outputs are written when it closes.
int RunWindowed(const RunOptions& options);

}  // namespace app
