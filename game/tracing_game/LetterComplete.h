#pragma once
// The celebration of a finished letter or word: the letter animates into its "Shrink" state,
// then the win effect plays and the popup opens; the back button is hidden meanwhile. On the
// popup the big "Star" pops in with a bounce, then the stars just earned (the progress
// recorder's) fly one by one into "Stars/Slot1..3" with the star sound.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class Shape;

class LetterComplete : public engine::Component {
public:
    engine::Ref<Shape> _shape;                      // the letter celebrated
    engine::Ref<engine::ParticleSystem> winEffect;  // shown and played at the end
    engine::Ref<engine::Object> backButton;         // hidden during the celebration
    engine::Ref<engine::Animator> anim;             // the celebrated letter's animator
    bool animated = false;                          // the celebration reached its end
    float starPop = 0.45f;                          // seconds of the big star's bounce
    float starFlight = 0.35f;                       // seconds of each earned star's flight
    int starsShown = 0;                             // earned stars landed on the popup so far
    bool rewardShown = false;                       // the star and every earned star have landed

    // Starts the celebration on `shape`; it goes on over later frames.
    void Animate(Shape* shape);
    // Stops a celebration still waiting for "Shrink" (the letter was reset or left), then
    // resets it as below, so no popup comes for a letter the child is no longer looking at.
    void Cancel();
    // Hides the win effect and shows the back button; a waiting celebration goes on.
    void ResetAnimation();

    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine PlayAnimation();
    engine::Routine Reward(engine::Ref<engine::Object> popup, int stars);
};

}  // namespace game
