/*
 * Plays the puzzle's two screens by queuing pointer input. Each call to Plan reads the scene as it
 * stands, then queues an action or names what it is waiting for, so the next call starts from
 * whatever the game shows by then. Little is remembered between calls: whether the pages were
 * turned and a word tapped, how long the bricks have been still, and whether the wrong drop was
 * made. The controller's NextMove chooses the right drags; only the detour to a wrong slot is
 * worked out here.
 */
#include "game/minigames/puzzle/PuzzlePlayer.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Button.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/SceneTransition.h"
#include "game/letters/LevelsView.h"
#include "game/minigames/puzzle/BrickController.h"
#include "game/minigames/puzzle/PuzzleGameController.h"
#include "game/minigames/puzzle/SlotController.h"

namespace game {

namespace {

// The page shown has a button; the one in the middle of its first row is the word a child
// would pick. Its centre on the screen (overlay canvases lay out in screen pixels).
bool LevelButtonCentre(const LevelsView& view, engine::Vec2& at) {
    const engine::RectTransform* strip = view.levelGroup.Get();
    if (!strip || view.currentLevelIndex() >= strip->childCount()) return false;
    const engine::Transform* page = strip->GetChild(view.currentLevelIndex());
    if (page->childCount() == 0) return false;
    // A page with a single button has no child 1, so its child 0 is taken instead.
    const auto* button = dynamic_cast<const engine::RectTransform*>(page->GetChild(page->childCount() > 1 ? 1 : 0));
    if (!button) return false;
    engine::Vec3 corners[4];
    button->GetWorldCorners(corners);
    // The midpoint of two opposite corners is the centre: (100, 200) and (300, 260) give (200,
    // 230).
    const engine::Vec3 c = (corners[0] + corners[2]) * 0.5f;
    at = {c.x, c.y};
    return true;
}

// A brick without a body counts as settled, so it cannot keep the player waiting.
bool Settled(const engine::Transform& brick) {
    const auto* body = brick.object().GetComponent<engine::Rigidbody2D>();
    return !body || std::hypot(body->velocity.x, body->velocity.y) < 0.05f;
}

}  // namespace

void PuzzleLevelsPlayer::Plan() {
    if (tapped_ || engine::SceneTransition::inProgress()) return;
    const LevelsView* view = engine().FindObjectOfType<LevelsView>();
    if (!view || view->pageCount() == 0) {
        SetWaiting("the level pages");
        return;
    }
    // Pages forward only when a later page exists. paged_ is set only if the tap went through, so
    // a failed tap is tried again on the next call.
    if (!paged_ && view->currentLevelIndex() + 1 < view->pageCount()) {
        if (TapButton("Canvas/NextButton")) {
            paged_ = true;
            QueueWait(0.3f);
        }
        return;
    }
    // A centre measured during the slide would be out of date when the tap arrives.
    if (view->sliding()) {
        SetWaiting("the pages to stop sliding");
        return;
    }
    engine::Vec2 at;
    if (!LevelButtonCentre(*view, at)) {
        SetWaiting("a level button on page " + std::to_string(view->currentLevelIndex() + 1));
        return;
    }
    engine().input().QueuePointer(at, true);
    engine().input().QueuePointer(at, false);
    // Keeps later calls from tapping again while the puzzle scene loads.
    tapped_ = true;
    SetWaiting("the puzzle scene");
}

void PuzzlePlayer::Plan() {
    engine::Object* gcObject = engine().Find("Game Controller");
    const auto* gc = gcObject ? gcObject->GetComponent<PuzzleGameController>() : nullptr;
    if (!gc || !gc->slots || !gc->bricks || gc->slots->childCount() == 0) {
        SetWaiting("the puzzle's slots");
        return;
    }
    // Like a child, wait for the bricks to land before reaching for one.
    bool still = true;
    for (int b = 0; b < gc->bricks->childCount(); ++b) still = still && Settled(*gc->bricks->GetChild(b));
    // The stillness must last ten calls in a row, because a bouncing brick is also slow for a
    // moment at its highest point. One moving brick starts the count again.
    settledFrames_ = still ? settledFrames_ + 1 : 0;
    if (settledFrames_ < 10) {
        SetWaiting("the bricks to land");
        return;
    }
    engine::Vec3 from, to;
    if (!gc->NextMove(from, to)) {
        SetWaiting("the summary popup");
        return;
    }
    // One wrong slot on the way: the first brick tries a slot of another letter first.
    if (wrongDrops_ == 0) {
        std::vector<const SlotController*> empty;
        const SlotController* target = nullptr;
        for (int s = 0; s < gc->slots->childCount(); ++s) {
            const auto* slot = gc->slots->GetChild(s)->object().GetComponentInChildren<SlotController>();
            if (!slot || !slot->IsEmpty() || !slot->shape) continue;
            empty.push_back(slot);
            const engine::Vec3 c = slot->transform().position();
            if (!target && std::hypot(c.x - to.x, c.y - to.y) < 1e-3f) target = slot;
        }
        // Letters are compared by object name, so a second slot of the same letter is not taken
        // for a wrong one: with slots A, B, A and the first A as target, the drag goes to B. If no
        // other letter has an empty slot, the right drag below is made at once.
        for (const SlotController* slot : empty)
            if (target && slot->shape->object().name != target->shape->object().name) {
                ++wrongDrops_;
                QueueDrag(from, slot->transform().position(), 0.6f);
                QueueWait(0.5f);
                SetWaiting("a brick dropped on a wrong slot to fall back");
                return;
            }
    }
    QueueDrag(from, to, 0.6f);
    QueueWait(0.3f);
    SetWaiting("a brick dragged to its slot");
}

}  // namespace game
