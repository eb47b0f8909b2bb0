/*
 * Turns a player's planned moves into pointer events, and keeps the process-wide table of player
 * factories by scene name. Each Step works on the front gesture only, asking Plan for more when
 * the queue is empty, and removes the gesture once it is done. Gestures hold world points that are
 * turned into screen pixels when they are played, so a camera that moves in between is followed.
 * TapButton goes round the queue and sends its events at once.
 */
#include "game/robot/ScenePlayer.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/Popup.h"
#include "game/minigames/common/SummaryPopup.h"

namespace game {

namespace {
// Built on first use, so Add works even when called during the start-up of another source file.
std::map<std::string, ScenePlayers::Factory>& Registry() {
    static std::map<std::string, ScenePlayers::Factory> players;
    return players;
}
}  // namespace

void ScenePlayer::Step(float dt) {
    if (gestures_.empty()) Plan();
    // Plan may queue nothing, for example when it used TapButton or is still waiting; it is then
    // asked again on the next Step.
    if (gestures_.empty()) return;
    bool done = false;
    RunGesture(gestures_.front(), dt, done);
    // Erased only after RunGesture returns, because g refers to this element until then.
    if (done) gestures_.erase(gestures_.begin());
}

bool ScenePlayer::SummaryOpen() {
    for (SummaryPopup* s : engine::Engine::Current().FindObjectsOfType<SummaryPopup>()) {
        auto* popup = s->object().GetComponent<engine::Popup>();
        if (popup && popup->isOpen()) return true;
    }
    return false;
}

void ScenePlayer::QueueTap(engine::Vec3 world) {
    gestures_.push_back({Gesture::Kind::Tap, world, world});
}

void ScenePlayer::QueueDrag(engine::Vec3 from, engine::Vec3 to, float seconds) {
    // A negative length counts as 0: press on one Step, then the move to the target and the lift
    // on the next.
    gestures_.push_back({Gesture::Kind::Drag, from, to, std::max(0.0f, seconds)});
}

void ScenePlayer::QueueWait(float seconds) {
    gestures_.push_back({Gesture::Kind::Wait, {}, {}, std::max(0.0f, seconds)});
}

// Plays one Step of g and sets done when it is finished. A 0.5 s drag at 0.125 s a frame presses
// first, moves to 1/4, 1/2 and 3/4 of the way, and lands and lifts on the fifth Step.
void ScenePlayer::RunGesture(Gesture& g, float dt, bool& done) {
    auto& input = engine_.input();
    switch (g.kind) {
        case Gesture::Kind::Tap:
            input.QueuePointer(ToScreen(g.from), true);
            input.QueuePointer(ToScreen(g.from), false);
            done = true;
            return;
        case Gesture::Kind::Wait:
            g.elapsed += dt;
            done = g.elapsed >= g.seconds;
            return;
        case Gesture::Kind::Drag:
            if (!g.pressed) {
                input.QueuePointer(ToScreen(g.from), true);
                g.pressed = true;
                return;
            }
            g.elapsed += dt;
            if (g.elapsed < g.seconds) {
                // Cannot divide by zero: elapsed is below seconds here, so with a dt that is not
                // negative seconds is above 0.
                const float t = g.elapsed / g.seconds;
                input.QueueMove(ToScreen(g.from + (g.to - g.from) * t));
                return;
            }
            // The last move lands on the target before the lift, so the game sees it there.
            input.QueueMove(ToScreen(g.to));
            input.QueuePointer(ToScreen(g.to), false);
            done = true;
            return;
    }
}

bool ScenePlayer::TapButton(const std::string& path) {
    // Set before the checks, so a button that never becomes ready is named in the time-out error.
    waiting_ = "'" + path + "' in scene '" + engine_.activeSceneName() + "'";
    engine::Object* o = engine_.Find(path);
    if (!o || !o->activeInHierarchy()) return false;
    auto* button = o->GetComponent<engine::Button>();
    auto* rect = dynamic_cast<engine::RectTransform*>(&o->transform());
    if (!button || !button->isActiveAndEnabled() || !button->interactable || !rect) return false;
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
    const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = o->GetComponentInParent<engine::Canvas>();
    // Overlay canvases lay out in screen pixels; world canvases need the camera.
    const engine::Vec2 at = canvas && canvas->renderMode == engine::RenderMode::ScreenOverlay
                                ? engine::Vec2{centre.x, centre.y}
                                : ToScreen(centre);
    engine_.input().QueuePointer(at, true);
    engine_.input().QueuePointer(at, false);
    return true;
}

engine::Vec2 ScenePlayer::ToScreen(engine::Vec3 world) const {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera every point maps to the screen's origin.
    if (!camera) return {0, 0};
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void ScenePlayers::Add(const std::string& scene, Factory factory) {
    // Assignment replaces an earlier entry, which is what makes repeated registration harmless.
    Registry()[scene] = std::move(factory);
}

bool ScenePlayers::Has(const std::string& scene) {
    return Registry().count(scene) != 0;
}

std::unique_ptr<ScenePlayer> ScenePlayers::Make(const std::string& scene, engine::Engine& engine,
                                                const PlayRound& round) {
    // Uses find because operator[] would add an empty factory for an unknown scene, and Has would
    // then report it.
    auto it = Registry().find(scene);
    return it == Registry().end() ? nullptr : it->second(engine, round);
}

std::vector<std::string> ScenePlayers::Scenes() {
    std::vector<std::string> out;
    // The map iterates in key order, which gives the sorted result.
    for (auto& [name, factory] : Registry()) out.push_back(name);
    return out;
}

}  // namespace game
