#pragma once
// The robot child playing the whole app: from the main menu to the letter grid, a letter's
// words, tracing it to the celebration, then back to the grid for the next letter. Started on
// a game scene that has a player (game/robot/ScenePlayer.h), it plays that game instead; on a
// tour of the games it goes from the main menu to the classroom, plays each game there that has
// a scene and a player once (a short round for a game with no end), and comes back to "Main".
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "game/robot/ScenePlayer.h"
#include "game/tracing_game/RobotChild.h"

namespace app {

class AutoPlayer {
public:
    // Plays `letters` letters starting at the grid's first, or with `games` the tour of the
    // games `rounds` times; the engine must outlive the player.
    AutoPlayer(engine::Engine& engine, int letters, bool games = false, int rounds = 1);
    // Queues this frame's input; call it before each engine.Frame(dt).
    void Step(float dt);
    // The last letter's celebration popup is open, the lone game is over, or the tour is back
    // in the main menu.
    bool finished() const;
    // A lone game with no end: the run goes on for its frames.
    bool endless() const { return game_ && lone_ && game_->endless(); }
    // Letters traced to their celebration so far.
    int lettersDone() const { return done_; }
    // Started on a game scene: that game is the run.
    bool lone() const { return lone_; }
    // Games played to their end on the tour so far.
    int gamesDone() const { return gamesDone_; }
    // What the player waits for, for the error when a run times out.
    std::string waitingFor() const { return game_ ? game_->waitingFor() : waiting_; }

private:
    // Taps the button at `path` when it is live and interactable; false while it is not.
    bool Tap(const std::string& path);
    bool Tap(engine::Object* button, const std::string& what);
    // One step of the tour outside a game under way.
    void TourStep();

    engine::Engine& engine_;
    int letters_;
    int done_ = 0;
    int cooldown_ = 0;         // frames to wait after a tap so its answer can start
    bool backToGrid_ = false;  // the popup led back to the words screen: go on up to the grid
    bool celebrated_ = false;
    std::unique_ptr<game::RobotChild> tracer_;
    std::unique_ptr<game::ScenePlayer> game_;  // the player of the game scene under way
    bool lone_ = false;                        // started on a game scene: that game is the run
    bool games_ = false;                       // the tour of the games
    int module_ = 0;                           // the classroom module the tour is at
    bool played_ = false;                      // that module's game has been played
    bool toured_ = false;                      // every module done: on the way back to "Main"
    int gamesDone_ = 0;
    int rounds_ = 1;  // tours to play
    int roundsDone_ = 0;
    long roundPeak_ = 0;  // kB, the highest resident memory after a game of this round
    std::string scene_;
    std::string waiting_;
};

}  // namespace app
