#include "game/minigames/rope/RopePlayer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Popup.h"
#include "game/minigames/rope/LetterRounds.h"
#include "game/minigames/rope/Rope.h"

namespace game::CutTheRope {
namespace {

constexpr int kSettleFrames = 45;  // a new round's ropes hang still
constexpr int kHoldFrames = 2;
constexpr int kAfterWrongFrames = 70;  // the wrong tile falls and fades

}  // namespace

RopePlayer::RopePlayer(engine::Engine& engine) : engine_(engine) {}

LetterRounds* RopePlayer::Rounds() const {
    return engine_.FindObjectOfType<LetterRounds>();
}

bool RopePlayer::finished() const {
    LetterRounds* rounds = Rounds();
    if (!rounds || !rounds->finished) return false;
    const engine::Popup* popup = engine_.FindObjectOfType<engine::Popup>();
    return popup && popup->isOpen();
}

bool RopePlayer::CutRope(LetterRounds& rounds, int index) {
    engine::Object* rig = index >= 0 && size_t(index) < rounds.rigs.size() ? rounds.rigs[size_t(index)].Get() : nullptr;
    Rope* rope = rig ? rig->GetComponent<Rope>() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!rope || !camera || rope->links.size() < 2) return false;
    engine::Object* link = rope->links[rope->links.size() / 2].Get();
    if (!link || link->tag != "Link") return false;
    const engine::Vec3 s = camera->WorldToScreenPoint(link->transform().position());
    engine_.input().QueuePointer({s.x, s.y}, true);
    holding_ = true;
    waitFrames_ = kHoldFrames;
    ++cuts_;
    return true;
}

void RopePlayer::Step(float) {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (holding_) {
        engine_.input().QueuePointer(engine_.input().pointer(), false);
        holding_ = false;
        waitFrames_ = afterRelease_;
        return;
    }
    LetterRounds* rounds = Rounds();
    if (!rounds || rounds->finished || rounds->roundOver) return;
    if (rounds->round != round_) {
        round_ = rounds->round;
        cutThisRound_ = false;
        waitFrames_ = kSettleFrames;
        return;
    }
    if (cutThisRound_) return;  // the target falls; the next round comes
    const int target = rounds->TargetRig();
    if (wrongCuts_ == 0) {
        // One mistake on the way: the first rope that does not hold the target.
        for (int i = 0; i < int(rounds->rigs.size()); ++i)
            if (i != target && CutRope(*rounds, i)) {
                ++wrongCuts_;
                afterRelease_ = kAfterWrongFrames;
                return;
            }
    }
    if (CutRope(*rounds, target)) {
        cutThisRound_ = true;
        afterRelease_ = 0;
    }
}

}  // namespace game::CutTheRope
