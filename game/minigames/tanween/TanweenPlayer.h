#pragma once
// The robot child playing the tanween quiz: it taps a wrong mark first on every other question,
// then the right one. The quiz has no end: a lone run plays for its frames, a tour plays three.
#include "game/robot/ScenePlayer.h"

namespace game::Tanween {

class TanweenPlayer : public ScenePlayer {
public:
    using ScenePlayer::ScenePlayer;
    bool endless() const override { return true; }
    bool finished() const override;

protected:
    void Plan() override;

private:
    int solved() const;
    int question_ = -1;  // questions solved when the current one was first seen
    bool wrongDone_ = false;
    bool looked_ = false;  // waited a moment before this tap
};

}  // namespace game::Tanween
