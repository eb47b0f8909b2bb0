#pragma once
// The robot child in the snake scene: it watches the snake for a while, then taps the grass
// once to turn it round, and watches again. The scene has no end: a lone run plays for --frames.
#include "game/robot/ScenePlayer.h"

namespace game {

class SnakePlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    bool endless() const override { return true; }
    bool finished() const override { return round().bounded && tapped_ && watched_ >= kWatchAfter; }

protected:
    void Plan() override;

private:
    static constexpr float kWatchBefore = 4, kWatchAfter = 3;  // seconds
    bool tapped_ = false;
    float watched_ = 0;
};

}  // namespace game
