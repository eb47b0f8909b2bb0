/*
 * Picks the letters and the target at start, then judges the balloon under each lifted finger and
 * turns the result into score. The first time the score reaches the goal, the spawner is switched
 * off and the end of the level is scheduled; that end fills the summary, opens it and clears the
 * balloons. The flag levelFinishing marks the wait in between and also silences the idle hint.
 * Touches are still judged during the wait, so the score can change after the goal has been
 * reached.
 */
#include "game/minigames/balloons/BalloonsGameController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/letters/WordExample.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/balloons/BalloonSpwaner.h"
#include "game/minigames/common/IdleHint.h"
#include "game/tracing/Shape.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

namespace {

// The first character (code point) of UTF-8 text: the letter a word starts with.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The high bits of the lead byte give the length of the sequence: 0xD8 shifted right by five
    // is 0x6, so two bytes belong together. A stray continuation byte counts as one, and a
    // sequence cut short by the end of the text yields the bytes there are.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
    return text.substr(0, std::min(length, text.size()));
}

Shape* ShapeOf(const ShapesManager::Shape& record) {
    engine::Object* prefab = record.prefab.Get();
    return prefab ? prefab->GetComponent<Shape>() : nullptr;
}

}  // namespace

void BalloonsGameController::MakeShortListOfShapesAndChooseTarget() {
    const std::vector<ShapesManager::Shape>& shapes = ShapesManager::GetCurrentShapesManager().shapes;
    const int n = static_cast<int>(shapes.size());
    managerShapes.clear();
    target = nullptr;
    if (n == 0) {
        engine::Log::Error("BalloonsGameController on '" + object().Path() + "': the current catalogue has no letters");
        return;
    }
    // Every window position is drawn, up to the one that ends on the last letter, so every
    // letter of the catalogue can be the target.
    int count = std::max(1, maxShapes);
    if (n < count) {
        engine::Log::Warning("BalloonsGameController on '" + object().Path() + "': maxShapes is " +
                             std::to_string(maxShapes) + " but the catalogue has " + std::to_string(n) +
                             " letters; using them all");
        count = n;
    }
    // The upper bound is exclusive. With 28 letters and a window of 5 the start lies between 0 and
    // 23, and a start of 23 takes the letters at 23 to 27.
    const int start = engine::Random::Range(0, n - count + 1);
    managerShapes.assign(shapes.begin() + start, shapes.begin() + start + count);
    // This has to be a copy: the push_back calls below may reallocate the vector, which would
    // leave a reference into it dangling.
    const ShapesManager::Shape chosen = managerShapes[static_cast<size_t>(engine::Random::Range(0, count))];
    // The fraction is cut off, and the copy already in the window counts as the first. With 5
    // letters and 0.25, k is 1 and nothing is added; with 12 letters k is 3, two copies are added
    // and the target holds 3 of 14 entries.
    const int k = static_cast<int>(targetPercentage * static_cast<float>(count));
    for (int i = 1; i < k; ++i) managerShapes.push_back(chosen);
    target = ShapeOf(chosen);
}

void BalloonsGameController::OnStart() {
    if (backButton) backButton->SetActive(true);
    progressImage = progress ? progress->GetComponent<engine::Image>() : nullptr;
    if (progressImage) progressImage->fillAmount = 0;
    MakeShortListOfShapesAndChooseTarget();
    if (target && targetShapeImage) {
        targetShapeImage->sprite = target->thumbnail;
        // The child hears the letter to look for now, and again whenever the thumbnail is tapped.
        if (auto* voice = targetShapeImage->object().GetComponent<engine::AudioSource>()) {
            voice->clip = target->speech;
            voice->Play();
        }
    }
    summaryPopupOpener = object().GetComponent<SummaryOpener>();
    // A child who stops playing is shown a balloon to pop: the hand goes along with it.
    if (auto* hint = object().GetComponent<IdleHint>())
        hint->moveSource = [this](engine::Vec3& from, engine::Vec3& to) { return HintMove(from, to); };
}

// Gives the hand a path that rises at the balloon's own speed. Both points are written only when
// the result is true.
bool BalloonsGameController::HintMove(engine::Vec3& from, engine::Vec3& to) const {
    const engine::Camera* camera = engine::Camera::main();
    engine::Object* balloons = engine::Engine::Current().Find("Balloons");
    if (levelFinishing || !camera || !target || !balloons) return false;
    const BalloonController* best = nullptr;
    float lowest = 0;
    for (int i = 0; i < balloons->transform().childCount(); ++i) {
        auto* b = balloons->transform().GetChild(i)->object().GetComponent<BalloonController>();
        if (!b || b->popped || !b->letter || b->letter->object().name != target->object().name) continue;
        const engine::Vec3 s = camera->WorldToScreenPoint(b->transform().position());
        // Low enough that it stays in view while the hand goes along.
        if (s.x < 0 || s.x > engine::Screen::width() || s.y < 0 || s.y > 0.6f * engine::Screen::height()) continue;
        // Screen y grows upwards, so the smallest value is the balloon nearest the bottom, which
        // has the longest way still to go.
        if (!best || s.y < lowest) best = b, lowest = s.y;
    }
    if (!best) return false;
    // OnStart installs this method only on an IdleHint found on this same object, so the lookup
    // relies on that component still being there.
    const float seconds = object().GetComponent<IdleHint>()->moveSeconds;
    // Below and beside the balloon's middle, so the hand does not hide the letter.
    from = best->transform().position() + engine::Vec3(0.3f, -0.55f, 0);
    // At speed 2 and a move of 1.5 seconds the hand climbs 3 units, as far as the balloon does in
    // that time.
    to = from + engine::Vec3(0, best->speed * seconds, 0);
    return true;
}

void BalloonsGameController::OnUpdate() {
    if (engine::Input::GetMouseButtonUp(0)) HandleTouchEvent();
}

BalloonController* BalloonsGameController::BalloonAt(engine::Vec2 point) {
    // A popped balloon (a letter at the magnet, one falling away) never hides a live one behind it.
    engine::Physics2D::OverlapPointAll(point, hits_);
    for (engine::Collider2D* c : hits_) {
        if (!c->object().CompareTag("Collider")) continue;
        // The tagged collider need not sit on the balloon's root, so the controller is searched
        // for up through the parents.
        auto* balloon = c->object().GetComponentInParent<BalloonController>();
        if (balloon && !balloon->popped) return balloon;
    }
    return nullptr;
}

void BalloonsGameController::HandleTouchEvent() {
    const engine::Vec3 p = UserTouch::GetCurrentPlatformClickPosition(engine::Camera::main());
    BalloonController* balloon = BalloonAt({p.x, p.y});
    if (!balloon) return;
    Shape* letter = balloon->GetShape();
    // Letters match by object name, not by pointer. A balloon without a letter, or a level without
    // a target, makes the pop a wrong one.
    const bool correct = letter && target && letter->object().name == target->object().name;
    if (correct) {
        balloon->HandleCorrectTouchEvent();
        if (correctAudioSrc) correctAudioSrc->Play();
        UpdateScore();
    } else {
        if (wrongAudioSrc) wrongAudioSrc->Play();
        ReduceScore();
        balloon->HandleWrongTouchEvent();
    }
}

void BalloonsGameController::ShowProgress() {
    if (!progressImage) return;
    // Both values are cast because an integer division would give 0 for every score below the
    // goal. With a goal of 10, a score of 5 gives 0.5 and so a fill of 0.25.
    const float ratio = static_cast<float>(score) / static_cast<float>(maxScore);
    // The gauge is a half circle: a fill of one half shows it full.
    progressImage->fillAmount = 0.5f * std::clamp(ratio, 0.0f, static_cast<float>(maxScore));
}

void BalloonsGameController::UpdateScore() {
    ++score;
    ShowProgress();
    // The first time the goal is reached ends the level; a wrong pop and a right one during
    // the wait do not schedule a second end.
    if (score >= maxScore && !levelFinishing) {
        levelFinishing = true;
        // No new balloons come during the wait, but those already in the air can still be popped
        // until FinishLevel destroys them.
        if (auto* spawner = object().GetComponent<BalloonSpwaner>()) spawner->SetEnabled(false);
        // The method is found by its name, so the string has to change along with the name
        // registered in Reflect.
        Invoke("FinishLevel", waitBeforeSummary);
    }
}

void BalloonsGameController::ReduceScore() {
    // At zero the gauge is already empty, so there is nothing to redraw.
    if (score <= 0) return;
    --score;
    ShowProgress();
}

// A target without words, or a word without an example, does not hold up the end: the picture and
// letter stay as they were and the summary opens all the same.
void BalloonsGameController::FinishLevel() {
    if (backButton) backButton->SetActive(false);
    if (target && !target->words.empty()) {
        engine::Object* word =
            target->words[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(target->words.size())))].Get();
        if (auto* example = word ? word->GetComponent<WordExample>() : nullptr) {
            if (wordImage) wordImage->sprite = example->image;
            if (letterText) {
                letterText->SetText(FirstCharacter(example->text));
                if (auto* voice = letterText->object().GetComponent<engine::AudioSource>())
                    voice->clip = target->speech;
            }
        }
    }
    // The picture, letter and voice clip are set above, before the popup opens, so that it does
    // not appear with the old ones.
    if (summaryPopupOpener) summaryPopupOpener->OpenPopup();
    DestoryAllBalloons();
}

void BalloonsGameController::DestoryAllBalloons() {
    auto& eng = engine::Engine::Current();
    engine::Object* balloons = eng.Find("Balloons");
    if (!balloons) return;
    engine::Transform& parent = balloons->transform();
    // Counting upwards relies on a destroyed child staying under its parent for now. If it left at
    // once, the next one would slip into its index and be skipped.
    for (int i = 0; i < parent.childCount(); ++i) eng.Destroy(&parent.GetChild(i)->object());
}

void BalloonsGameController::Reflect(engine::Reflector& r) {
    r.Field("correctAudioSrc", correctAudioSrc);
    r.Field("wrongAudioSrc", wrongAudioSrc);
    r.Field("maxScore", maxScore);
    r.Field("progress", progress);
    r.Field("targetShapeImage", targetShapeImage);
    r.Field("letterText", letterText);
    r.Field("wordImage", wordImage);
    r.Field("maxShapes", maxShapes);
    r.Field("targetPercentage", targetPercentage);
    r.Field("backButton", backButton);
    r.Field("score", score);
    r.Field("progressImage", progressImage);
    r.Field("summaryPopupOpener", summaryPopupOpener);
    r.Field("managerShapes", managerShapes);
    r.Field("target", target);
    r.Field("levelFinishing", levelFinishing);
    r.Method("MakeShortListOfShapesAndChooseTarget", &BalloonsGameController::MakeShortListOfShapesAndChooseTarget);
    r.Method("HandleTouchEvent", &BalloonsGameController::HandleTouchEvent);
    r.Method("UpdateScore", &BalloonsGameController::UpdateScore);
    r.Method("ReduceScore", &BalloonsGameController::ReduceScore);
    r.Method("FinishLevel", &BalloonsGameController::FinishLevel);
    r.Method("DestoryAllBalloons", &BalloonsGameController::DestoryAllBalloons);
}

}  // namespace game
