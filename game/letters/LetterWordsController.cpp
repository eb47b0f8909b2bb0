/*
 * Introduces the selected letter: finds it in the current catalogue, puts its thumbnail and sound
 * on the screen, builds a card per word and presents the cards in turn.
 * ShapesManager::Shape::selectedShapeID has to be set before StartIntro runs. StartIntro does the
 * set-up in one go and launches Animate, which works over many frames from the clip, grid and
 * views left by that set-up. The cards use this object's audio source, so each presentation is
 * awaited before the next begins.
 */
#include "game/letters/LetterWordsController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "game/letters/LetterWordView.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"

namespace game {

void LetterWordsController::OnStart() {
    // Taken before StartIntro, which puts the letter's clip on it and hands it to the cards.
    audioSrc = object().GetComponent<engine::AudioSource>();
    StartIntro();
}

void LetterWordsController::StartIntro() {
    // Hidden ahead of the checks below, so an early return leaves neither cards nor the next
    // button showing.
    if (auto* b = nextButton.Get()) b->SetActive(false);
    if (auto* g = grid.Get()) g->object().SetActive(false);
    object().SetActive(true);

    const std::string who = "LetterWordsController on '" + object().Path() + "': ";
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) {
        engine::Log::Error(who + "no current letter catalogue");
        return;
    }
    const int id = ShapesManager::Shape::selectedShapeID;
    // SelectLetter stores -1 when no record matches, so the index is checked before the record is
    // fetched. With 28 records, 0 to 27 pass.
    if (id < 0 || id >= static_cast<int>(catalogue->shapes.size())) {
        engine::Log::Error(who + "the current letter " + std::to_string(id) + " is not in catalogue '" +
                           catalogue->object().name + "'");
        return;
    }
    engine::Object* prefab = catalogue->GetCurrentShape().prefab.Get();
    Shape* letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
    if (!letter) {
        engine::Log::Error(who + "letter " + std::to_string(id) + " of catalogue '" + catalogue->object().name +
                           "' has no template with a Shape");
        return;
    }
    // Kept for SayLetter, which can be called long after this method has returned.
    shape = letter;

    auto& engine = engine::Engine::Current();
    // These images are found by their path in the scene, so renaming those objects breaks the
    // link. A missing one is only logged and the introduction goes on.
    for (const char* path : {"Canvas/LetterShape/Shape", "Canvas/LetterShape/Shadow"}) {
        engine::Object* o = engine.Find(path);
        if (auto* img = o ? o->GetComponent<engine::Image>() : nullptr)
            img->overrideSprite = letter->thumbnail;
        else
            engine::Log::Warning(who + "no image at '" + std::string(path) + "'");
    }
    // Only loaded here; Animate starts the sound.
    if (auto* src = audioSrc.Get()) src->clip = letter->speech;

    views.clear();
    for (size_t i = 0; i < letter->words.size(); ++i) {
        engine::Object* entry = letter->words[i].Get();
        WordExample* word = entry ? entry->GetComponent<WordExample>() : nullptr;
        if (!word) {
            engine::Log::Error(who + "word " + std::to_string(i) + " of '" + prefab->name + "' has no WordExample");
            continue;
        }
        // The index is the word's place in the letter, not in views. If word 1 of three is
        // skipped, views holds two cards with indices 0 and 2.
        CreateWordLetterView(word, static_cast<int>(i));
    }
    engine.StartAsync(Animate(this));
}

void LetterWordsController::SayLetter() {
    engine::AudioSource* src = audioSrc.Get();
    Shape* letter = shape.Get();
    // The clip is passed along rather than assigned to src->clip, which a card may be using at
    // that moment.
    if (src && letter && letter->speech.Get()) src->PlayOneShot(letter->speech);
}

engine::Object* LetterWordsController::CreateWordLetterView(WordExample* wordExample, int index) {
    engine::Object* prefab = letterWordViewPrefab.Get();
    engine::Transform* parent = grid.Get();
    if (!prefab || !parent) {
        engine::Log::Error("LetterWordsController on '" + object().Path() + "': letterWordViewPrefab or grid not set");
        return nullptr;
    }
    engine::Object* card = engine::Engine::Current().Instantiate(*prefab, parent);
    // LetterWordView::OnStart gives up without a wordExample, so the card stays inactive until its
    // fields are filled. The grid is still hidden too, so nothing shows before Animate reveals it.
    card->SetActive(false);
    if (auto* view = card->GetComponentInChildren<LetterWordView>(true)) {
        view->wordExample = wordExample;
        view->index = index;
        view->audioSrc = audioSrc;
    } else {
        engine::Log::Error("LetterWordsController: card template '" + prefab->name + "' has no LetterWordView");
    }
    card->SetActive(true);
    views.push_back(card);
    return card;
}

namespace {
void SetCardButton(const engine::Ref<engine::Object>& card, bool on) {
    if (auto* o = card.Get())
        if (auto* b = o->GetComponentInChildren<engine::Button>(true)) b->SetEnabled(on);
}
}  // namespace

engine::Routine LetterWordsController::Animate(engine::Ref<LetterWordsController> self) {
    if (!self) co_return;
    if (auto* src = self->audioSrc.Get()) src->Play();
    engine::Ref<engine::Animator> animator =
        self->letterShape ? self->letterShape->object().GetComponent<engine::Animator>() : nullptr;
    if (animator) {
        animator->SetBool("Completed", true);
        // An animator that never shrinks (a content fault) must not leave the child on a screen
        // without words: after a limit the cards come anyway.
        const float waitUntil = engine::Time::realtimeSinceStartup() + kShrinkWaitLimitSeconds;
        // Checks the state once per frame. If the animator is destroyed meanwhile, the loop ends
        // without the warning and the words follow.
        while (animator && animator->GetCurrentStateName(0) != "Shrink") {
            if (engine::Time::realtimeSinceStartup() >= waitUntil) {
                engine::Log::Warning("LetterWordsController on '" + self->object().Path() +
                                     "': the letter's animator " + "did not reach 'Shrink' within " +
                                     std::to_string(int(kShrinkWaitLimitSeconds)) + " s; the words follow now");
                break;
            }
            co_await engine::NextFrame();
            if (!self) co_return;
        }
    } else {
        engine::Log::Warning("LetterWordsController on '" + self->object().Path() +
                             "': letterShape has no Animator; the words follow at once");
    }
    if (auto* g = self->grid.Get()) g->object().SetActive(true);
    co_await engine::Delay(1000);
    if (!self) co_return;

    // Walks by index and reads the size afresh each round, because views is a member that
    // StartIntro clears and an iterator kept across the wait could become invalid.
    for (size_t i = 0; i < self->views.size(); ++i) {
        engine::Ref<engine::Object> card = self->views[i];
        // Stays off until the last card is done. The button's Play only checks whether a sound is
        // playing, so a tap in a silent pause would start a second playback on the shared source.
        SetCardButton(card, false);
        // A destroyed card, or one without a LetterWordView, gives a null view.
        // LetterWordView::Animate then returns at once and the next card follows.
        engine::Ref<LetterWordView> view = card ? card->GetComponentInChildren<LetterWordView>(true) : nullptr;
        co_await LetterWordView::Animate(view);
        // The controller may have been destroyed during the wait, and the loop condition reads
        // self->views.
        if (!self) co_return;
    }
    for (auto& card : self->views) SetCardButton(card, true);
    co_await engine::Delay(1000);
    if (!self) co_return;
    if (auto* b = self->nextButton.Get()) b->SetActive(true);
}

void LetterWordsController::Reflect(engine::Reflector& r) {
    r.Field("shape", shape);
    r.Field("grid", grid);
    r.Field("letterWordViewPrefab", letterWordViewPrefab);
    r.Field("letterShape", letterShape);
    r.Method("SayLetter", &LetterWordsController::SayLetter);
    r.Field("nextButton", nextButton);
    r.Field("views", views);
    r.Field("audioSrc", audioSrc);
    r.Method("StartIntro", &LetterWordsController::StartIntro);
}

}  // namespace game
