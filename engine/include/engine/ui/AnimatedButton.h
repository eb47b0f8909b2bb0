#pragma once
// A Button's lively side: each click plays a gentle bounce (the object dips to pressScale, then
// springs back past its size and settles, over pressDuration on the engine clock) and a click
// sound, unless the stored "sound_on" is 0. Clicks themselves are the Button's onClick.
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Button;
class AudioSource;

class AnimatedButton : public Component {
public:
    bool interactable = true;     // mirrors Button::interactable both ways
    Asset<AudioClip> clickSound;  // played on each click; none = silent
    float pressScale = 0.9f;      // of the rest scale, at the bottom of the squash
    float pressDuration = 0.35f;  // seconds, the dip and the settle together

    void SetInteractable(bool on);
    // The Button's click event (throws a missing-reference error without a Button).
    Event<>& onClick();
    Button* button() const;
    // True while the squash plays.
    bool isAnimating() const { return animating_; }
    // The scale factor of the bounce at t in 0..1: 1 at both ends, pressScale at the dip, a
    // small overshoot above 1 on the way back.
    static float BounceCurve(float t, float pressScale);

    AnimatedButton() = default;
    // Configuration only: the copy subscribes to its own Button when created.
    AnimatedButton(const AnimatedButton& o)
        : Component(o),
          interactable(o.interactable),
          clickSound(o.clickSound),
          pressScale(o.pressScale),
          pressDuration(o.pressDuration) {}

    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void Reflect(Reflector& r) override;

private:
    void OnClicked();
    void SyncInteractable();
    Routine Squash(float scale, float seconds);
    Subscription clickSubscription_;
    bool lastButtonInteractable_ = true;
    bool lastInteractable_ = true;
    bool animating_ = false;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace engine
