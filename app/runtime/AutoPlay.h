#pragma once
// The robot child playing the whole app: from the main menu to the letter grid, a letter's
// words, tracing it to the celebration, then back to the grid for the next letter. Started on
// a game scene that has a player (game/robot/ScenePlayer.h), it plays that game instead.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/robot/ScenePlayer.h"
#include "game/tracing_game/RobotChild.h"

namespace app {

class AutoPlayer {
public:
    // Plays `letters` letters starting at the grid's first; the engine must outlive the player.
    AutoPlayer(engine::Engine& engine, int letters);
    // Queues this frame's input; call it before each engine.Frame(dt).
    void Step(float dt);
    // The last letter's celebration popup is open, or the lone game is over.
    bool finished() const;
    // A lone game with no end: the run goes on for its frames.
    bool endless() const { return game_ && lone_ && game_->endless(); }
    // Letters traced to their celebration so far.
    int lettersDone() const { return done_; }
    // What the player waits for, for the error when a run times out.
    std::string waitingFor() const { return game_ ? game_->waitingFor() : waiting_; }

private:
    // Taps the button at `path` when it is live and interactable; false while it is not.
    bool Tap(const std::string& path);
    bool Tap(engine::Object* button, const std::string& what);

    engine::Engine& engine_;
    int letters_;
    int done_ = 0;
    int cooldown_ = 0;  // frames to wait after a tap so its answer can start
    bool celebrated_ = false;
    std::unique_ptr<game::RobotChild> tracer_;
    std::unique_ptr<game::ScenePlayer> game_;  // the player of the game scene under way
    bool lone_ = false;                        // started on a game scene: that game is the run
    std::string scene_;
    std::string waiting_;
};

}  // namespace app
