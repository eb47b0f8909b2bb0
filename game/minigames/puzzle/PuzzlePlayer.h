#pragma once
// The robot child on the puzzle's screens, through the pointer only: on the level pages it
// pages forward once and taps a word; in the puzzle it drags each brick to the slot of its
// letter, the first one to a wrong slot before its own, until the summary opens.
#include "game/robot/ScenePlayer.h"

namespace game {

class PuzzleLevelsPlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    // The level pages have no summary: the run goes on in the puzzle.
    bool finished() const override { return false; }

protected:
    void Plan() override;

private:
    bool paged_ = false;
    bool tapped_ = false;
};

class PuzzlePlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    int wrongDrops() const { return wrongDrops_; }

protected:
    void Plan() override;

private:
    int wrongDrops_ = 0;
    int settledFrames_ = 0;
};

}  // namespace game
