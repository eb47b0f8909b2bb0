#pragma once
// The celebration of a finished letter or word: the letter animates into its "Shrink" state,
// then the win effect plays and the popup opens; the back button is hidden meanwhile. On the
// popup the big "Star" pops in with a bounce, then the stars just earned (the progress
// recorder's) fly one by one into "Stars/Slot1..3" with the star sound, and "WordButton"
// shows the picture of the letter's word to trace (hidden, and the popup made smaller, when the
// letter has none). A finished word of the letter opens the word's own popup instead: its
// picture pops in and the word is said; it gives no stars.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Popup.h"

namespace game {

class CompoundShape;
class Shape;

class LetterComplete : public engine::Component {
public:
    engine::Ref<Shape> _shape;                                 // the letter celebrated
    engine::Ref<engine::ParticleSystem> winEffect;             // shown and played at the end
    engine::Ref<engine::Object> backButton;                    // hidden during the celebration
    engine::Ref<engine::Animator> anim;                        // the celebrated letter's animator
    bool animated = false;                                     // the celebration reached its end
    float starPop = 0.45f;                                     // seconds of the big star's bounce
    float starFlight = 0.35f;                                  // seconds of each earned star's flight
    int starsShown = 0;                                        // earned stars landed on the popup so far
    bool rewardShown = false;                                  // the star and every earned star have landed
    std::vector<engine::Ref<engine::Object>> hiddenWhileOpen;  // the side arrows the popup covers or makes moot
    engine::Ref<engine::PopupOpener> wordPopupOpener;          // opens the finished word's popup
    float wordRowHeight = 190;                                 // the popup's word row, taken out when unused
    float wordColumnWidth = 400;                               // the same on an upright screen (a column)
    float wordPop = 0.5f;                                      // seconds of the word picture's pop
    engine::Ref<CompoundShape> word;                           // the word celebrated, or none for a letter
    engine::Ref<engine::Object> popup;                         // the popup opened last, while it lives

    // Starts the celebration on `shape`; it goes on over later frames.
    void Animate(Shape* shape);
    // The same for the letter's own word, finished on `last`: the word's popup opens instead.
    void AnimateWord(Shape* last, CompoundShape* finished);
    // Stops a celebration still waiting for "Shrink" (the letter was reset or left), then
    // resets it as below, so no popup comes for a letter the child is no longer looking at.
    void Cancel();
    // Hides the win effect and shows the back button; a waiting celebration goes on.
    void ResetAnimation();

    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine PlayAnimation();
    engine::Routine Reward(engine::Ref<engine::Object> opened, int stars);
    engine::Routine WordReward(engine::Ref<engine::Object> opened);
    void Begin(Shape* shape);
    void OfferWord(engine::Object& opened);
    void ShowSideButtons(bool show);
};

}  // namespace game
