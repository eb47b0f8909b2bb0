#include "game/tracing_game/LetterComplete.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Popup.h"
#include "game/common/AudioSources.h"
#include "game/tracing/Shape.h"
#include "game/tracing_game/ProgressRecorder.h"

namespace game {

namespace {
// Scales `t` along the popup's back-eased pop over `seconds`, moving it from `from` home.
engine::Routine PopIn(engine::Ref<engine::Transform> t, float seconds, engine::Vec3 from) {
    const engine::Vec3 home = t ? t->localPosition : engine::Vec3{0, 0, 0};
    for (float time = 0;; time += engine::Time::deltaTime()) {
        if (!t) co_return;
        const float u = std::min(time / seconds, 1.0f);
        const float s = engine::Popup::PopCurve(u, 2.5f);
        t->localScale = {s, s, 1};
        t->localPosition = from + (home - from) * std::min(u * 1.6f, 1.0f);
        if (u >= 1) co_return;
        co_await engine::NextFrame();
    }
}
}  // namespace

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
    starsShown = 0;
    rewardShown = false;
    if (auto* opener = object().GetComponent<engine::PopupOpener>())
        if (engine::Popup* popup = opener->OpenPopup()) {
            const auto* recorder = object().GetComponent<ProgressRecorder>();
            StartRoutine("Reward",
                         Reward(engine::Ref<engine::Object>(&popup->object()), recorder ? recorder->lastStars : 0));
        }
    animated = true;
}

engine::Routine LetterComplete::Reward(engine::Ref<engine::Object> popup, int stars) {
    engine::Ref<engine::Transform> big(popup->transform().Find("Star"));
    std::vector<engine::Ref<engine::Transform>> earned;
    for (int i = 1; i <= 3; ++i)
        if (engine::Transform* t = popup->transform().Find("Stars/Slot" + std::to_string(i) + "/Star")) {
            t->localScale = {0, 0, 1};  // an empty slot until its star lands
            if (i <= stars) earned.emplace_back(t);
        }
    if (big) big->localScale = {0, 0, 1};
    if (auto* p = popup->GetComponent<engine::Popup>()) co_await engine::WaitSeconds(p->openDuration);

    if (big) co_await PopIn(big, starPop, big->localPosition);
    for (auto& star : earned) {
        if (!star || !popup) co_return;
        if (AudioSources* sounds = AudioSources::instance.Get()) sounds->PlayStarSFX();
        // From above its slot, where the big star shines, down into place.
        co_await PopIn(star, starFlight, star->localPosition + engine::Vec3{0, 160, 0});
        ++starsShown;
    }
    rewardShown = true;
}

void LetterComplete::Cancel() {
    StopRoutine("PlayAnimation");
    StopRoutine("Reward");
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
    r.Field("starPop", starPop);
    r.Field("starFlight", starFlight);
    r.Field("starsShown", starsShown);
    r.Field("rewardShown", rewardShown);
    r.Method("ResetAnimation", &LetterComplete::ResetAnimation);
}

}  // namespace game
