#pragma once
// The robot child in the balloons game: it taps the balloons that carry the target letter as
// they come into view, pausing between taps as a child does, and pops one wrong balloon once
// it has a few points, until the summary opens.
#include "game/robot/ScenePlayer.h"

namespace game {

class BalloonController;

class BalloonsPlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    // Wrong balloons popped so far.
    int wrongPops() const { return wrongPops_; }

protected:
    void Plan() override;

private:
    // The lowest live balloon in view whose letter is (or is not) the target; nullptr if none.
    BalloonController* Lowest(bool target) const;
    int wrongPops_ = 0;
    int rightPops_ = 0;
};

}  // namespace game
