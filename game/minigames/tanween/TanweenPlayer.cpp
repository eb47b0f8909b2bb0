/*
 * Plays the tanween quiz by tapping buttons found through the controller's choices. Each Plan call
 * first notices whether a new question has begun, then sorts the live buttons into right and
 * wrong. A tap takes two calls: one queues a short wait, the next taps.
 */
#include "game/minigames/tanween/TanweenPlayer.h"

#include "engine/core/Engine.h"
#include "engine/render/Button.h"
#include "game/minigames/tanween/TanweenGameController.h"

namespace game::Tanween {

namespace {
constexpr int kRound = 3;  // questions in a tour of the games
}

int TanweenPlayer::solved() const {
    auto* gc = engine().FindObjectOfType<GameController>();
    return gc ? gc->questionsSolved : 0;
}

bool TanweenPlayer::finished() const {
    return round().bounded && solved() >= kRound;
}

void TanweenPlayer::Plan() {
    auto* gc = engine().FindObjectOfType<GameController>();
    if (!gc) return SetWaiting("the tanween quiz's controller");
    // question_ starts at -1, so the first call always counts as a new question.
    if (gc->questionsSolved != question_) {
        question_ = gc->questionsSolved;
        wrongDone_ = false;
    }
    // The question's buttons, by their paths; none live while a solved one plays out.
    std::string right, wrong;
    for (auto& [answer, ref] : gc->choices) {
        engine::Object* o = ref.Get();
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        if (!button || !button->enabled() || o->pendingDestroy()) continue;
        (answer == gc->correctChoice ? right : wrong) = o->Path();
    }
    if (right.empty()) return SetWaiting("question " + std::to_string(question_ + 1) + " to start");
    // Questions 0, 2, 4 and so on get a wrong tap first, provided a wrong button is live.
    const bool wrongFirst = question_ % 2 == 0 && !wrongDone_ && !wrong.empty();
    if (!looked_) {
        looked_ = true;
        QueueWait(0.6f);  // the child listens to the word first
        return SetWaiting("question " + std::to_string(question_ + 1) + " to be heard");
    }
    // Lowered before each tap, so the right tap that follows a wrong one also waits 0.6 s first.
    looked_ = false;
    if (wrongFirst) {
        // Stays false when the tap fails, so the wrong tap is tried again later.
        wrongDone_ = TapButton(wrong);
        QueueWait(1.2f);  // the wrong flash
    } else if (TapButton(right)) {
        QueueWait(0.5f);
    }
    SetWaiting("question " + std::to_string(question_ + 1) + " to be answered");
}

}  // namespace game::Tanween
