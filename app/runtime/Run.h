#pragma once
// One run of the app, whatever shows it: the engine and its set-up, preferences, the letter and
// the first scene, the robot or the scripted steps each frame, and the outputs (dump, log,
// screenshot, exit code). The headless and window drivers differ only in their clock and in
// where a frame goes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "runtime/InputScript.h"
#include "runtime/Runtime.h"

namespace app {

// A robot that plays the run: it queues each frame's input and says when the run is done.
class RunPlayer {
public:
    virtual ~RunPlayer() = default;
    // Queues this frame's input; called before each engine frame.
    virtual void Step(float dt) = 0;
    virtual bool finished() const = 0;
    // A player with no end (a lone game that never closes): the run simply uses its frames.
    virtual bool endless() const { return false; }
    // The error for a run that ran out of frames before the player finished.
    virtual std::string Unfinished(int frames) const = 0;
    // Frames the run gets when --frames is not given.
    virtual int DefaultFrames() const = 0;
};

// The one place that picks the robot for a run (--autotrace, --autoplay); nullptr for none.
std::unique_ptr<RunPlayer> MakeRunPlayer(engine::Engine& engine, const RunOptions& options);

class Run {
public:
    // `extraSetUp` lets tests register their own components before the scene loads.
    explicit Run(const RunOptions& options, std::function<void(engine::Engine&)> extraSetUp = {});
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Reads the input script, makes and sets up the engine, stores the --pref values and picks
    // the letter. -1 to go on, or the exit code (the reason printed).
    int Prepare();
    // Loads the first scene. It touches only the engine, so a driver may run it on a second
    // thread while it opens its window.
    bool LoadFirstScene();
    // After the first scene has loaded: makes the robot. -1 to go on, or the exit code.
    int Start();
    // One frame: the scripted steps due, the robot's step, the engine frame. False (and no
    // frame run) once the run is over: its frames are used up, or the robot finished and the
    // popup it waits for has had its opening frames.
    bool Step(double dt, double realDt = -1);
    // Saves the preferences and writes the outputs; the exit code of the run (2 when --letter
    // turned out to be outside the running scene's catalogue, or --word found no word to trace).
    int Finish();

    engine::Engine& engine() { return *engine_; }
    const RunOptions& options() const { return options_; }
    int framesRun() const { return frame_; }

private:
    void ApplyStep(const ScriptStep& step);
    bool LetterOutsideCatalogue() const;
    // --word: builds the letter's word in the tracing scene; false (the reason printed) when
    // the scene has no tracing game or the letter no word of two or three letters.
    bool StartWord();

    RunOptions options_;
    std::function<void(engine::Engine&)> extraSetUp_;
    std::vector<ScriptStep> steps_;
    size_t nextStep_ = 0;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<RunPlayer> player_;
    int frameLimit_ = 0;
    int frame_ = 0;
    bool finished_ = false;
    bool refused_ = false;  // a bad option found once the scene ran: exit 2, no outputs
    int closingFrames_ = 0;
    std::string shownScene_;  // the scene seen after the last frame: a change gives memory back
};

}  // namespace app
