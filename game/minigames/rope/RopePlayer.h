#pragma once
// Plays the rope game as a child would, for tests and demos: it listens for the target, cuts one
// wrong rope first (its tile fades in the basket), then cuts the rope holding the target, round
// after round, through the pointer, until the summary opens.
#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace game::CutTheRope {

class LetterRounds;

class RopePlayer {
public:
    // The engine must outlive the player.
    explicit RopePlayer(engine::Engine& engine);
    // Queues this frame's pointer input; call it before each engine.Frame(dt).
    void Step(float dt);
    // Every target is caught and the summary is open.
    bool finished() const;
    int cuts() const { return cuts_; }
    int wrongCuts() const { return wrongCuts_; }

private:
    LetterRounds* Rounds() const;
    // Presses on the middle link of rig `index`'s rope; false while it has none to cut.
    bool CutRope(LetterRounds& rounds, int index);

    engine::Engine& engine_;
    int waitFrames_ = 0;
    int afterRelease_ = 0;  // frames to wait once the finger is lifted
    int round_ = -1;        // the round being played
    bool holding_ = false;
    bool cutThisRound_ = false;
    int cuts_ = 0, wrongCuts_ = 0;
};

}  // namespace game::CutTheRope
