/*
 * Adds a squash animation and a click sound to the Button on the same object. A click reaches
 * OnClicked through a subscription made in OnCreate; it plays the sound if the settings allow and
 * restarts the Squash routine, which scales the transform along BounceCurve around restScale_. The
 * interactable flag exists here and on the Button, and SyncInteractable reconciles the two on
 * every late update.
 */
#include "engine/ui/AnimatedButton.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Button.h"
#include "engine/ui/UiModule.h"

namespace engine {

Button* AnimatedButton::button() const {
    return object().GetComponent<Button>();
}

Event<>& AnimatedButton::onClick() {
    Button* b = button();
    if (!b) ThrowMissingReference("Button");
    return b->onClick;
}

void AnimatedButton::OnCreate() {
    Button* b = button();
    if (!b) {
        Log::Error("AnimatedButton on '" + object().Path() + "' needs a Button on the same object");
        return;
    }
    // If either side is off at creation, both end up off.
    interactable = interactable && b->interactable;
    b->interactable = interactable;
    lastInteractable_ = lastButtonInteractable_ = interactable;
    restScale_ = transform().localScale;
    // The callback holds a Ref and checks it, so a click after this component is gone does
    // nothing.
    Ref<AnimatedButton> self(this);
    clickSubscription_ = b->onClick.Subscribe([self] {
        if (AnimatedButton* me = self.Get()) me->OnClicked();
    });
    // The click sound needs a source; a quiet one is added when the object has none.
    Engine& engine = Engine::Current();
    if (!object().GetComponent<AudioSource>() && engine.registry().Find(typeid(AudioSource))) {
        auto* s = object().AddComponent<AudioSource>();
        s->playOnAwake = false;
    }
}

void AnimatedButton::SetInteractable(bool on) {
    interactable = on;
    SyncInteractable();
}

void AnimatedButton::SyncInteractable() {
    Button* b = button();
    if (!b) return;
    // Comparing with the last synced value shows which side changed. If both did, this component's
    // value wins.
    if (interactable != lastInteractable_)
        b->interactable = interactable;
    else if (b->interactable != lastButtonInteractable_)
        interactable = b->interactable;
    lastInteractable_ = lastButtonInteractable_ = interactable;
}

void AnimatedButton::OnLateUpdate() {
    SyncInteractable();
}

void AnimatedButton::OnClicked() {
    // The subscription stays in place while the component is disabled, so the check has to be made
    // here.
    if (!isActiveAndEnabled()) return;
    Engine& engine = Engine::Current();
    if (clickSound.Get()) {
        Prefs* prefs = engine.GetService<Prefs>();
        // Sound counts as on when there is no Prefs service or no stored value.
        const bool soundOn = !prefs || prefs->GetInt(kSoundOnKey, 1) != 0;
        AudioSource* s = object().GetComponent<AudioSource>();
        if (soundOn && s) s->PlayOneShot(clickSound);
    }
    // Taking the scale in the middle of a squash would make the shrink permanent and let quick
    // clicks add up: 0.9 of 0.9 is already 0.81.
    if (!animating_) {
        Button* b = button();
        if (!b || !b->isPressed()) restScale_ = transform().localScale;
    }
    StopRoutine("Squash");
    StartRoutine("Squash", Squash(pressScale, pressDuration));
}

Routine AnimatedButton::Squash(float scale, float seconds) {
    animating_ = true;
    Clock& clock = Engine::Current().clock();
    const int64_t start = clock.timeUs();
    // A zero or negative duration gives 0, which ends the animation on its first step and avoids a
    // division by zero.
    const int64_t total = std::max<int64_t>(0, std::llround(static_cast<double>(seconds) * 1e6));
    for (;;) {
        co_await NextFrame();
        const float t = total > 0 ? std::min(1.0f, static_cast<float>(clock.timeUs() - start) / total) : 1.0f;
        const float k = BounceCurve(t, scale);
        transform().localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
        if (t >= 1) break;
    }
    transform().localScale = restScale_;
    animating_ = false;
}

float AnimatedButton::BounceCurve(float t, float pressScale) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kDip = 0.2f;  // share of the time spent going down
    // With pressScale 0.9, t = 0.1 is halfway down and gives 0.95.
    if (t < kDip) return 1 + (pressScale - 1) * (t / kDip);
    // A damped spring from the dip: one overshoot of about 40 % of the dip, then rest.
    const float u = (t - kDip) / (1 - kDip);
    // At u = 0 this equals the dip, so both parts meet at 0.9. At u = 1/3 the cosine is -1 and the
    // scale about 1.044; at u = 1 the damping is 0 and the scale exactly 1.
    return 1 + (pressScale - 1) * (1 - u) * (1 - u) * std::cos(u * 3.0f * 3.14159265f);
}

void AnimatedButton::OnDisable() {
    // A squash cut short must not leave the button shrunk.
    if (animating_) transform().localScale = restScale_;
    animating_ = false;
}

void AnimatedButton::Reflect(Reflector& r) {
    r.Field("interactable", interactable);
    r.Field("clickSound", clickSound);
    r.Field("pressScale", pressScale);
    r.Field("pressDuration", pressDuration);
    r.Method("SetInteractable", &AnimatedButton::SetInteractable);
}

}  // namespace engine
