#include "game/minigames/rope/RopePlayer.h"

#include "engine/core/Engine.h"
#include "game/minigames/rope/LetterRounds.h"
#include "game/minigames/rope/Rope.h"

namespace game::CutTheRope {

bool RopePlayer::CutRope(LetterRounds& rounds, int index) {
    engine::Object* rig = index >= 0 && size_t(index) < rounds.rigs.size() ? rounds.rigs[size_t(index)].Get() : nullptr;
    Rope* rope = rig ? rig->GetComponent<Rope>() : nullptr;
    if (!rope || rope->links.size() < 2) return false;
    engine::Object* link = rope->links[rope->links.size() / 2].Get();
    if (!link || link->tag != "Link") return false;
    // A finger held on the link for a moment (a tap that is down and up in one frame is never held).
    const engine::Vec3 at = link->transform().position();
    QueueDrag(at, at, 0.1f);
    ++cuts_;
    return true;
}

void RopePlayer::Plan() {
    LetterRounds* rounds = engine().FindObjectOfType<LetterRounds>();
    if (!rounds) {
        SetWaiting("the rope game's rounds (CutTheRope.LetterRounds)");
        return;
    }
    if (rounds->finished) {
        SetWaiting("the summary popup");
        return;
    }
    if (rounds->roundOver) {
        SetWaiting("round " + std::to_string(rounds->round + 1));
        return;
    }
    if (rounds->round != round_) {
        // A new round: the ropes settle and the child hears the target.
        round_ = rounds->round;
        cutThisRound_ = false;
        QueueWait(0.8f);
        return;
    }
    if (cutThisRound_) {
        SetWaiting("the target tile of round " + std::to_string(round_) + " to reach the basket");
        return;
    }
    const int target = rounds->TargetRig();
    SetWaiting("a rope to cut in round " + std::to_string(round_));
    if (wrongCuts_ == 0) {
        // One mistake on the way: a rope that does not hold the target.
        for (int i = 0; i < int(rounds->rigs.size()); ++i)
            if (i != target && CutRope(*rounds, i)) {
                ++wrongCuts_;
                QueueWait(1.2f);  // its tile falls and fades
                return;
            }
    }
    if (CutRope(*rounds, target)) cutThisRound_ = true;
}

}  // namespace game::CutTheRope
