/*
 * Plays the balloons game by queueing one tap and one pause for each plan. Every plan looks up the
 * controller and the balloons afresh, so it holds no pointer to a balloon between taps. When there
 * is nothing to tap it reports what it is waiting for and queues nothing.
 */
#include "game/minigames/balloons/BalloonsPlayer.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/balloons/BalloonsGameController.h"

namespace game {

namespace {
constexpr float kPauseSeconds = 0.35f;  // a child looks for the next balloon
constexpr float kMarginPixels = 40;     // only balloons well inside the screen are tapped
constexpr int kWrongAfter = 2;          // the wrong pop comes once there are points to lose
}  // namespace

BalloonController* BalloonsPlayer::Lowest(bool target) const {
    engine::Object* gc = engine().Find("Game Controller");
    auto* game = gc ? gc->GetComponent<BalloonsGameController>() : nullptr;
    engine::Object* parent = engine().Find("Balloons");
    if (!game || !game->target || !parent) return nullptr;
    BalloonController* best = nullptr;
    float bestY = 0;
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        engine::Object& o = parent->transform().GetChild(i)->object();
        auto* b = o.GetComponent<BalloonController>();
        if (!b || b->popped || o.pendingDestroy() || !b->letter) continue;
        // Keeps the balloons whose match with the target equals the argument: true leaves those
        // with the target letter, false those with another.
        if ((b->letter->object().name == game->target->object().name) != target) continue;
        const engine::Vec2 s = ToScreen(o.transform().position());
        if (s.x < kMarginPixels || s.y < kMarginPixels || s.x > engine().screenWidth() - kMarginPixels ||
            s.y > engine().screenHeight() - kMarginPixels)
            continue;
        if (!best || s.y < bestY) best = b, bestY = s.y;
    }
    return best;
}

void BalloonsPlayer::Plan() {
    engine::Object* gc = engine().Find("Game Controller");
    auto* game = gc ? gc->GetComponent<BalloonsGameController>() : nullptr;
    if (!game) {
        SetWaiting("the balloons game's controller");
        return;
    }
    if (game->levelFinishing) {
        SetWaiting("the summary popup to open");
        return;
    }
    // True after two right taps and until one wrong tap has been queued. Meanwhile target balloons
    // are left alone, even if no other letter is in view yet.
    const bool wrongTurn = wrongPops_ == 0 && rightPops_ >= kWrongAfter;
    BalloonController* b = Lowest(!wrongTurn);
    if (!b) {
        SetWaiting(wrongTurn ? "a balloon with another letter" : "a balloon with the target letter");
        return;
    }
    QueueTap(b->transform().position());
    QueueWait(kPauseSeconds);
    // Counts the tap as it is queued, not the pop it leads to, so the game's own score may differ.
    ++(wrongTurn ? wrongPops_ : rightPops_);
}

}  // namespace game
