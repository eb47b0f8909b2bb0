#pragma once
// The robot child in the rope game: it listens, cuts one wrong rope first (its tile lands in
// the basket and fades), then cuts the rope that holds the target, round after round, through
// the pointer, until the summary opens.
#include "game/robot/ScenePlayer.h"

namespace game::CutTheRope {

class LetterRounds;

class RopePlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    int cuts() const { return cuts_; }
    int wrongCuts() const { return wrongCuts_; }

protected:
    void Plan() override;

private:
    // Taps the middle link of rig `index`'s rope; false while it has none to cut.
    bool CutRope(LetterRounds& rounds, int index);

    int round_ = -1;  // the round being played
    bool cutThisRound_ = false;
    int cuts_ = 0, wrongCuts_ = 0;
};

}  // namespace game::CutTheRope
