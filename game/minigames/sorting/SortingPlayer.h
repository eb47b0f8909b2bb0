#pragma once
// The robot child playing the sorting game: it drags each picture into its box, the first one
// into a wrong box before, until the win popup opens.
#include "game/robot/ScenePlayer.h"

namespace game::SortingImages {

class SortingPlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;

protected:
    void Plan() override;

private:
    bool wrongDone_ = false;
};

}  // namespace game::SortingImages
