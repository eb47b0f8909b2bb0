// The controller's letter completion, navigation between letters, help and the guiding hand.
#include "engine/anim/Animator.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ABCGameManagerShared.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

using namespace abc_detail;

// Ends one letter. Inside an unfinished word it only passes the turn to the next letter; otherwise
// it stops the hands and sparkles, triggers the animation of each letter shown and starts the
// celebration.
void ABCGameManager::OnShapeComplete() {
    Shape* current = shape.Get();
    if (!current) return;
    // Set before the word is asked about its progress, so this letter is already marked when the
    // next one is chosen.
    current->completed = true;

    CompoundShape* word = compoundShape.Get();
    if (word && !word->IsCompleted()) {
        // The checked access throws if the index is out of range, a negative one included, since
        // the cast turns that into a huge number.
        shape = word->shapes.at(static_cast<size_t>(word->GetCurrentShapeIndex()));
        StartAutoTracing(shape.Get(), 1.0f);
        if (AudioSources* sounds = Sounds()) sounds->PlayCorrectSFX();
        return;
    }

    std::vector<engine::Ref<Shape>> letters;
    if (word)
        letters = word->shapes;
    else
        letters.emplace_back(current);

    SetSparkles(false);
    DisableHandTracing();
    HideUserTouchHand();
    for (auto& ref : letters) {
        Shape* letter = ref.Get();
        if (!letter) continue;
        if (hideShapeImageOnComplete && letter->content)
            if (auto* image = letter->content->object().GetComponent<engine::Image>()) image->SetEnabled(false);
        if (engine::Animator* animator = letter->animator.Get()) animator->SetTrigger("Completed");
    }
    if (AudioSources* sounds = Sounds()) sounds->PlayCompletedSFX();
    // The letter's own word is practice: its letter's stars are earned on the letter alone.
    if (tracingWord && word) {
        signals.wordFinished.Invoke();
        if (LetterComplete* celebration = letterComplete.Get()) celebration->AnimateWord(shape.Get(), word);
        return;
    }
    signals.letterFinished.Invoke();
    if (LetterComplete* celebration = letterComplete.Get()) celebration->Animate(shape.Get());
}

// Steps to the next catalogue entry and wraps at the end: with 26 entries, 25 goes to 0. An empty
// catalogue or an index outside it plays the locked sound and changes nothing.
void ABCGameManager::NextShape() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    // A reference to the shared selection, so the change is visible at once to other code that
    // reads it, such as CurrentShortWord.
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 0 && id < n - 1) {
        ++id;
    } else if (n > 0 && id == n - 1) {
        id = 0;
    } else {
        if (AudioSources* sounds = Sounds()) sounds->PlayLockedSFX();
        return;
    }
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) {
        celebration->Cancel();
        celebration->ResetAnimation();
    }
}

// Moves the selection by the same wrapping rule as NextShape, but leaves the letter on screen and
// its celebration alone.
void ABCGameManager::NextShapeWithoutCreation() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 0 && id < n - 1)
        ++id;
    else if (n > 0 && id == n - 1)
        id = 0;
    else if (AudioSources* sounds = Sounds())
        sounds->PlayLockedSFX();
}

// Unlike NextShape this does not wrap: at index 0 it plays the locked sound and returns before
// anything is rebuilt.
void ABCGameManager::PreviousShape() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 1 && id < n) {
        --id;
    } else {
        if (AudioSources* sounds = Sounds()) sounds->PlayLockedSFX();
        return;
    }
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) {
        celebration->Cancel();
        celebration->ResetAnimation();
    }
}

void ABCGameManager::RepeatShape() {
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) {
        celebration->Cancel();
        celebration->ResetAnimation();
    }
}

// Returns the shown letter, or each letter of the word, to its untraced state without rebuilding
// it, then announces and spells it as a new start.
void ABCGameManager::ResetShape() {
    // A celebration or a help still waiting for this letter would finish the reset letter.
    StopRoutine("FinishHelpedLetter");
    if (LetterComplete* celebration = letterComplete.Get()) celebration->Cancel();
    CompoundShape* word = compoundShape.Get();
    std::vector<engine::Ref<Shape>> letters;
    if (word)
        letters = word->shapes;
    else
        letters.emplace_back(shape);

    DisableHandTracing();
    for (size_t i = 0; i < letters.size(); ++i) {
        Shape* letter = letters[i].Get();
        if (!letter) continue;
        letter->completed = false;
        if (letter->content)
            if (auto* image = letter->content->object().GetComponent<engine::Image>()) image->SetEnabled(true);
        if (engine::Animator* animator = letter->animator.Get()) animator->SetBool("Completed", false);
        for (TracingPath* path : letter->object().GetComponentsInChildren<TracingPath>()) path->Reset();
        // Guidance starts once, after the letter's own paths are reset. In a word only the first
        // letter gets it and becomes the current one, as tracing begins there again.
        if (!word) {
            StartAutoTracing(letter, 2.0f);
        } else if (i == 0) {
            shape = letter;
            StartAutoTracing(letter, 2.0f);
        }
    }
    ClearSelection();
    signals.letterStarted.Invoke();
    Spell();
}

// Completes the current stroke for the child. If others remain, guidance moves on; if it was the
// last, the letter's end waits for the line animation or the fill, so the celebration does not cut
// it short.
void ABCGameManager::HelpUser() {
    Shape* s = shape.Get();
    if (!s) return;
    const int index = s->GetCurrentPathIndex();
    if (index < 0 || index >= static_cast<int>(s->tracingPaths.size())) return;
    TracingPath* path = s->tracingPaths[static_cast<size_t>(index)].Get();
    if (!path) return;
    selectedTracingPath = path;

    const bool lineMode = LineMode();
    if (!lineMode) {
        if (engine::Image* fill = path->fillImage.Get()) fill->color = FirstKeyColour(fillMaterial);
        path->AutoFill();
    } else if (Line* line = path->line.Get()) {
        line->SetColor(CommonUtil::ColorToGradient(FirstKeyColour(fillMaterial)));
    }
    // Must come before CheckShapeComplete, which would otherwise still find this stroke open and
    // never see the letter as finished.
    path->completed = true;
    signals.helped.Invoke();

    if (CheckShapeComplete()) {
        path->OnComplete();  // the last stroke's numbers hide like every other stroke's
        // The callback can run much later, so it holds references and checks them then, rather
        // than keeping raw pointers.
        engine::Ref<ABCGameManager> self(this);
        engine::Ref<Shape> letter(s);
        if (lineMode && path->line) {
            // The letter finishes when the stroke animation has drawn its last point.
            auto done = std::make_shared<engine::Event<>>();
            engine::Ref<TracingPath> helped(path);
            done->AddListener([self, letter, helped] {
                // A reset during the animation undid the help: the letter is not finished.
                if (!helped || !helped->completed) return;
                if (ABCGameManager* m = self.Get()) m->FinishHelpedLetter(letter.Get());
            });
            path->AutoLineComplete(true, done);
        } else if (lineMode) {
            // No stroke to animate: nothing would report the end, so finish now.
            path->AutoLineComplete(true, nullptr);
            FinishHelpedLetter(s);
        } else {
            // Fill mode has no stroke animation either; the letter finishes once the fill is full.
            path->AutoLineComplete(true, nullptr);
            StartRoutine("FinishHelpedLetter", FinishHelpedLetterWhenFilled(path, letter));
        }
    } else {
        path->AutoLineComplete(true, nullptr);
        path->OnComplete();
        StartAutoTracing(s, 1.0f);
        if (AudioSources* sounds = Sounds()) sounds->PlayCorrectSFX();
    }
    // The selection has to be dropped before the delayed EnableHandTracing runs, because that
    // method prefers the selected path's curve and would lead the hand along the stroke just
    // helped.
    selectedTracingPath = nullptr;
}

// Looks at the fill once per frame until it reaches 1. A path without a fill image has nothing to
// wait for and finishes at once. ResetShape and BuildWord stop this routine by its name.
engine::Routine ABCGameManager::FinishHelpedLetterWhenFilled(engine::Ref<TracingPath> path, engine::Ref<Shape> letter) {
    for (;;) {
        TracingPath* p = path.Get();
        // Reset or rebuilt meanwhile: this help no longer finishes anything.
        if (!p || !letter || !p->completed) co_return;
        engine::Image* fill = p->fillImage.Get();
        if (!fill || fill->fillAmount >= 1.0f) break;
        co_await engine::NextFrame();
    }
    FinishHelpedLetter(letter.Get());
}

void ABCGameManager::FinishHelpedLetter(Shape* letter) {
    // Finishes at most once, and only the letter still being traced.
    if (!letter || letter != shape.Get() || letter->completed) return;
    OnShapeComplete();
}

// Prepares the guiding hand for the letter's current stroke: it is placed on the first point now
// and begins to move after the delay. An earlier pending start is cancelled first, so repeated
// calls do not pile up. If no stroke is current, the hand simply stays stopped.
void ABCGameManager::StartAutoTracing(Shape* s, float traceDelay) {
    if (!s) return;
    DisableHandTracing();
    const int index = s->GetCurrentPathIndex();
    if (index < 0 || index >= static_cast<int>(s->tracingPaths.size())) return;
    // In a word, the numbers of the other letters are set to -1, which is no valid path index,
    // before this letter shows its own.
    if (CompoundShape* word = compoundShape.Get())
        for (auto& other : word->shapes)
            if (Shape* o = other.Get(); o && o != s) o->ShowPathNumbers(-1);
    TracingPath* path = s->tracingPaths[static_cast<size_t>(index)].Get();
    if (PathObjectMove* mover = handPOM.Get(); mover && path) {
        mover->curve = path->curve;
        if (Curve* c = path->curve.Get())
            if (engine::Transform* first = c->GetFirstPoint()) mover->transform().SetPosition(first->position());
    }
    s->ShowPathNumbers(index);
    Invoke("EnableHandTracing", traceDelay);
}

// Runs after the delay, so it looks at the selection afresh: a stroke picked meanwhile replaces
// the curve set by StartAutoTracing. The curve is initialised before the hand is sent to its
// start.
void ABCGameManager::EnableHandTracing() {
    PathObjectMove* mover = handPOM.Get();
    if (!mover) return;
    if (TracingPath* path = selectedTracingPath.Get()) mover->curve = path->curve;
    if (Curve* c = mover->curve.Get()) c->Init();
    mover->MoveToStart();
}

// Both steps are needed: one drops a start still waiting, the other halts a hand already moving.
void ABCGameManager::DisableHandTracing() {
    CancelInvoke("EnableHandTracing");
    if (PathObjectMove* mover = handPOM.Get()) mover->Stop();
}

void ABCGameManager::ShowUserTouchHand() {
    if (hand)
        if (auto* sprite = hand->object().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
}

// Only the sprite is switched off; DrawHand still moves the transform, so the hand is at the
// pointer when shown again.
void ABCGameManager::HideUserTouchHand() {
    if (hand)
        if (auto* sprite = hand->object().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
}

void ABCGameManager::SetHandDefaultSize() {
    if (hand) hand->localScale = cursorDefaultSize;
}

void ABCGameManager::SetHandClickSize() {
    if (hand) hand->localScale = cursorClickSize;
}

// Restarts the hand from the first target after rebuilding its curve. A curve not yet initialised
// is left alone, since EnableHandTracing initialises it before use.
void ABCGameManager::ReInitTracingPathCurve() {
    PathObjectMove* mover = handPOM.Get();
    if (!mover) return;
    Curve* c = mover->curve.Get();
    if (!c || !c->initialized) return;
    c->ReInit();
    mover->Stop();
    mover->SetTarget(0);
    mover->Move();
}

}  // namespace game
