#include "game/tracing_game/LetterComplete.h"

#include "engine/ui/Popup.h"
#include "game/tracing/Shape.h"

namespace game {

void LetterComplete::Animate(Shape* shape) {
    _shape = shape;
    animated = false;
    anim = shape ? shape->object().GetComponent<engine::Animator>() : nullptr;
    if (backButton) backButton->SetActive(false);
    StartRoutine("PlayAnimation", PlayAnimation());
}

engine::Routine LetterComplete::PlayAnimation() {
    // A letter without an animator ends the celebration here (logged by the engine).
    anim->SetBool("Completed", true);
    for (;;) {
        engine::Animator* a = anim.Get();
        // The letter was replaced while we waited: nothing to celebrate any more.
        if (!a) co_return;
        if (a->GetCurrentStateName(0) == "Shrink") break;
        co_await engine::NextFrame();
    }
    anim->SetBool("Completed", false);
    if (winEffect) {
        winEffect->object().SetActive(true);
        winEffect->Play();
    }
    if (auto* opener = object().GetComponent<engine::PopupOpener>()) opener->OpenPopup();
    animated = true;
}

void LetterComplete::Cancel() {
    StopRoutine("PlayAnimation");
    if (anim) anim->SetBool("Completed", false);
    ResetAnimation();
}

void LetterComplete::ResetAnimation() {
    if (winEffect) winEffect->object().SetActive(false);
    if (backButton) backButton->SetActive(true);
}

void LetterComplete::Reflect(engine::Reflector& r) {
    r.Field("_shape", _shape);
    r.Field("winEffect", winEffect);
    r.Field("backButton", backButton);
    r.Field("anim", anim);
    r.Field("animated", animated);
    r.Method("ResetAnimation", &LetterComplete::ResetAnimation);
}

}  // namespace game
