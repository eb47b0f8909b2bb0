/*
 * Runs the end of a letter or word as coroutines spread over frames. Both entry points set `word`
 * and go through Begin, which starts PlayAnimation; that polls the animator, then opens one of two
 * popups depending on `word` and hands it to Reward or WordReward. Those two share PopIn and
 * report through `starsShown` and `rewardShown`. Objects kept across a wait are held as Refs and
 * tested again afterwards, since the letter or popup may be destroyed in between.
 */
#include "game/tracing_game/LetterComplete.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/Popup.h"
#include "game/common/AudioSources.h"
#include "game/letters/WordExample.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Shape.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ProgressRecorder.h"

namespace game {

namespace {
// Scales `t` along the popup's back-eased pop over `seconds`, moving it from `from` home.
engine::Routine PopIn(engine::Ref<engine::Transform> t, float seconds, engine::Vec3 from) {
    // The resting place is read once, before anything moves, because the loop below overwrites
    // localPosition. If the target is already gone the zero is unused, as the loop leaves at once.
    const engine::Vec3 home = t ? t->localPosition : engine::Vec3{0, 0, 0};
    for (float time = 0;; time += engine::Time::deltaTime()) {
        if (!t) co_return;
        const float u = std::min(time / seconds, 1.0f);
        // Scale and position run on different clocks: the move is complete at u = 0.625 (0.625 *
        // 1.6 = 1), while the scale goes on to u = 1. With 0.35 seconds the star is in place after
        // about 0.22 and spends the rest settling in size.
        const float s = engine::Popup::PopCurve(u, 2.5f);
        t->localScale = {s, s, 1};
        t->localPosition = from + (home - from) * std::min(u * 1.6f, 1.0f);
        if (u >= 1) co_return;
        co_await engine::NextFrame();
    }
}
// A missing child or a child without an Image is skipped silently, so popups may leave out any of
// these pictures.
void SetPicture(engine::Object& root, const std::string& path, const engine::Asset<engine::Sprite>& sprite) {
    if (engine::Transform* t = root.transform().Find(path))
        if (auto* image = t->object().GetComponent<engine::Image>()) image->sprite = sprite;
}
}  // namespace

void LetterComplete::AnimateWord(Shape* last, CompoundShape* finished) {
    // Set before Begin, because PlayAnimation chooses the popup by it.
    word = finished;
    Begin(last);
}

void LetterComplete::Animate(Shape* shape) {
    // Clears the word of an earlier celebration; otherwise this letter would open that word's
    // popup.
    word = nullptr;
    Begin(shape);
}

void LetterComplete::Begin(Shape* shape) {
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
        // Fetched again on each pass, because the animator can be destroyed during the one-frame
        // wait and a kept raw pointer would dangle.
        engine::Animator* a = anim.Get();
        // The letter was replaced while we waited: nothing to celebrate any more.
        if (!a) co_return;
        if (a->GetCurrentStateName(0) == "Shrink") break;
        co_await engine::NextFrame();
    }
    // There is no wait between the null test in the loop and this use, so the animator is still
    // there.
    anim->SetBool("Completed", false);
    if (winEffect) {
        winEffect->object().SetActive(true);
        winEffect->Play();
    }
    starsShown = 0;
    rewardShown = false;
    ShowSideButtons(false);
    if (CompoundShape* finished = word.Get()) {
        engine::PopupOpener* opener = wordPopupOpener.Get();
        // Without a dedicated opener the word uses the one on this object, the same that letters
        // use.
        if (!opener) opener = object().GetComponent<engine::PopupOpener>();
        if (engine::Popup* opened = opener ? opener->OpenPopup() : nullptr) {
            popup = &opened->object();
            SetPicture(*popup, "Picture", finished->addonPicture);
            // The way back shows the letter itself.
            const int id = ShapesManager::Shape::selectedShapeID;
            if (ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
                catalogue && id >= 0 && id < static_cast<int>(catalogue->shapes.size()))
                SetPicture(*popup, "LetterButton/Picture", catalogue->shapes[static_cast<size_t>(id)].picture);
            // Shares the name "Reward" with the letter's stars, so Cancel stops either kind with
            // one call.
            StartRoutine("Reward", WordReward(popup));
        }
        // Outside the popup branch: the word is said even when no popup could be opened.
        if (AudioSources* sounds = AudioSources::instance.Get(); sounds && finished->audioClip.Get())
            sounds->PlaySFXClip(finished->audioClip, false);
    } else if (auto* opener = object().GetComponent<engine::PopupOpener>()) {
        if (engine::Popup* opened = opener->OpenPopup()) {
            popup = &opened->object();
            OfferWord(*popup);
            const auto* recorder = object().GetComponent<ProgressRecorder>();
            // The star count is copied here, so the recorder must have recorded this letter by
            // now. Without a recorder it is 0: the big star still pops, but no slot is filled.
            StartRoutine("Reward", Reward(popup, recorder ? recorder->lastStars : 0));
        }
    }
    // Set even if no popup opened, and before the stars have landed; `rewardShown` tells when
    // those are done.
    animated = true;
}

void LetterComplete::OfferWord(engine::Object& opened) {
    engine::Transform* button = opened.transform().Find("WordButton");
    if (!button) return;
    if (WordExample* example = ABCGameManager::CurrentShortWord()) {
        SetPicture(button->object(), "Picture", example->image);
        return;
    }
    // No word to offer: the button goes, and so does its room.
    button->object().SetActive(false);
    // Only one dimension shrinks: with the default sizes an upright screen takes 400 off the
    // width, any other 190 off the height. A root without a RectTransform keeps its size.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&opened.transform())) {
        const auto& eng = engine::Engine::Current();
        if (eng.screenHeight() > eng.screenWidth())
            rect->sizeDelta.x -= wordColumnWidth;
        else
            rect->sizeDelta.y -= wordRowHeight;
    }
}

engine::Routine LetterComplete::WordReward(engine::Ref<engine::Object> opened) {
    engine::Ref<engine::Transform> big(opened->transform().Find("Picture"));
    // Hidden before the wait, so the picture is not seen at full size while the popup is still
    // opening.
    if (big) big->localScale = {0, 0, 1};
    if (auto* p = opened->GetComponent<engine::Popup>()) co_await engine::WaitSeconds(p->openDuration);
    // Start and home are the same point here, so the picture grows in place without moving.
    if (big) co_await PopIn(big, wordPop, big->localPosition);
    rewardShown = true;
}

void LetterComplete::ShowSideButtons(bool show) {
    for (auto& o : hiddenWhileOpen)
        if (o) o->SetActive(show);
}

engine::Routine LetterComplete::Reward(engine::Ref<engine::Object> popup, int stars) {
    engine::Ref<engine::Transform> big(popup->transform().Find("Star"));
    std::vector<engine::Ref<engine::Transform>> earned;
    for (int i = 1; i <= 3; ++i)
        if (engine::Transform* t = popup->transform().Find("Stars/Slot" + std::to_string(i) + "/Star")) {
            t->localScale = {0, 0, 1};  // an empty slot until its star lands
            // With 2 stars, slots 1 and 2 are queued in order and slot 3 stays at scale zero.
            if (i <= stars) earned.emplace_back(t);
        }
    if (big) big->localScale = {0, 0, 1};
    if (auto* p = popup->GetComponent<engine::Popup>()) co_await engine::WaitSeconds(p->openDuration);

    if (big) co_await PopIn(big, starPop, big->localPosition);
    for (auto& star : earned) {
        // Leaves without setting `rewardShown`, since the popup went away before its stars were
        // all down.
        if (!star || !popup) co_return;
        // The sound starts with the flight, not with the landing.
        if (AudioSources* sounds = AudioSources::instance.Get()) sounds->PlayStarSFX();
        // From above its slot, where the big star shines, down into place.
        co_await PopIn(star, starFlight, star->localPosition + engine::Vec3{0, 160, 0});
        ++starsShown;
    }
    rewardShown = true;
}

void LetterComplete::Cancel() {
    // Both routines are stopped before the reset; one left running could open the popup or go on
    // with the stars after the buttons are back. A popup already open is not closed here.
    StopRoutine("PlayAnimation");
    StopRoutine("Reward");
    if (anim) anim->SetBool("Completed", false);
    ResetAnimation();
}

void LetterComplete::ResetAnimation() {
    if (winEffect) winEffect->object().SetActive(false);
    if (backButton) backButton->SetActive(true);
    ShowSideButtons(true);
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
    r.Field("hiddenWhileOpen", hiddenWhileOpen);
    r.Field("wordPopupOpener", wordPopupOpener);
    r.Field("wordRowHeight", wordRowHeight);
    r.Field("wordColumnWidth", wordColumnWidth);
    r.Field("wordPop", wordPop);
    r.Field("word", word);
    r.Field("popup", popup);
    r.Method("ResetAnimation", &LetterComplete::ResetAnimation);
}

}  // namespace game
