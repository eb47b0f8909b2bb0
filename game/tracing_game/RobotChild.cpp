/*
 * Drives the tracing scene through a small state machine that feeds the engine's pointer queue.
 * Idle picks the current stroke, builds `route_` with its running lengths in `along_` and presses;
 * Moving advances by distance; AtEnd, Away and Hold keep the finger still for some frames and then
 * lift it, back to Idle. Each Step queues at most one pointer action, so the game sees the gesture
 * frame by frame. Which stroke comes next is asked of the game each time, so a stroke it did not
 * accept is simply tried again.
 */
#include "game/tracing_game/RobotChild.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Popup.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/LetterComplete.h"

namespace game {

namespace {

constexpr int kPauseFrames = 6;  // between strokes, as a child looks for the next one
constexpr int kEndFrames = 2;    // held on the last guide point before lifting
constexpr int kFaultFrames = 4;  // held off the letter, or on the wrong stroke

}  // namespace

// A speed of zero or less would leave the finger stuck on the stroke, so it becomes 6.
RobotChild::RobotChild(engine::Engine& engine, Mode mode, float speed)
    : engine_(engine), mode_(mode), speed_(speed > 0 ? speed : 6.0f) {}

// On an unknown text `mode` is left as it was.
bool RobotChild::ParseMode(const std::string& text, Mode& mode) {
    if (text == "good")
        mode = Mode::Good;
    else if (text == "lift")
        mode = Mode::Lift;
    else if (text == "leave")
        mode = Mode::Leave;
    else if (text == "wrong-order")
        mode = Mode::WrongOrder;
    else
        return false;
    return true;
}

bool RobotChild::LetterFinished() const {
    ABCGameManager* game = ABCGameManager::instance.Get();
    Shape* s = game ? game->shape.Get() : nullptr;
    return s && s->completed;
}

bool RobotChild::CelebrationOpen() {
    ABCGameManager* game = ABCGameManager::instance.Get();
    LetterComplete* celebration = game ? game->letterComplete.Get() : nullptr;
    // `animated` alone is not enough: it is also set when no popup opened, and it stays set after
    // one is closed.
    if (!celebration || !celebration->animated) return false;
    engine::Object* popup = celebration->popup.Get();
    auto* p = popup ? popup->GetComponent<engine::Popup>() : nullptr;
    return p && p->isOpen();
}

engine::Vec2 RobotChild::ToScreen(const engine::Vec3& world) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {0, 0};
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void RobotChild::Press(const engine::Vec3& world) {
    // Remembered in world space, so the waiting phases can repeat or release at the same point.
    finger_ = world;
    engine_.input().QueuePointer(ToScreen(world), true);
}

void RobotChild::MoveTo(const engine::Vec3& world) {
    finger_ = world;
    engine_.input().QueueMove(ToScreen(world));
}

void RobotChild::Release(const engine::Vec3& world) {
    finger_ = world;
    engine_.input().QueuePointer(ToScreen(world), false);
}

engine::Vec3 RobotChild::PointAt(float distance) const {
    if (route_.empty()) return finger_;
    if (distance <= 0) return route_.front();
    // Finds the first point strictly beyond `distance`. With lengths 0, 2, 5 and distance 3 that
    // is index 2, and t = (3 - 2) / 3, a third of the way along the second segment. The index is
    // at least 1, because the first length is 0 and `distance` is positive here; repeated points
    // are passed over.
    auto it = std::upper_bound(along_.begin(), along_.end(), distance);
    if (it == along_.end()) return route_.back();
    const size_t i = static_cast<size_t>(it - along_.begin());
    const float span = along_[i] - along_[i - 1];
    const float t = span > 0 ? (distance - along_[i - 1]) / span : 1.0f;
    return route_[i - 1] + (route_[i] - route_[i - 1]) * t;
}

void RobotChild::Step(float dt) {
    switch (phase_) {
        case Phase::Idle: {
            // After a lift six calls pass here and the seventh may press.
            if (waitFrames_ > 0) {
                --waitFrames_;
                return;
            }
            ABCGameManager* game = ABCGameManager::instance.Get();
            Shape* s = game ? game->shape.Get() : nullptr;
            if (!s || s->completed || !game->isRunning) return;
            int index = s->GetCurrentPathIndex();
            if (index < 0) return;
            const int count = static_cast<int>(s->tracingPaths.size());
            // Decided anew for each stroke until the mistake has been made.
            faultThisStroke_ = !faultDone_ && mode_ != Mode::Good;
            if (faultThisStroke_ && mode_ == Mode::WrongOrder) {
                if (index + 1 < count)
                    ++index;
                else
                    faultThisStroke_ = false;  // a one-stroke letter has no wrong order
            }
            TracingPath* path = s->tracingPaths[static_cast<size_t>(index)].Get();
            Curve* curve = path ? path->curve.Get() : nullptr;
            engine::Transform* first = curve ? curve->GetFirstPoint() : nullptr;
            if (!first) return;
            // The curve's points are read just below, so they have to be built first.
            if (!curve->initialized) curve->Init();

            route_.clear();
            route_.push_back(first->position());
            for (const auto& p : curve->bezierPoints) route_.push_back(p);
            if (engine::Transform* last = curve->GetLastPoint()) route_.push_back(last->position());
            // Running lengths in the x-y plane: points (0,0), (3,4), (3,10) give 0, 5, 11. The
            // last entry is the whole stroke's length.
            along_.assign(route_.size(), 0.0f);
            for (size_t i = 1; i < route_.size(); ++i) {
                route_[i].z = 0;
                along_[i] = along_[i - 1] + glm::length(engine::Vec2(route_[i] - route_[i - 1]));
            }
            route_[0].z = 0;
            travelled_ = 0;
            ++strokesStarted_;
            Press(route_.front());
            phase_ = faultThisStroke_ && mode_ == Mode::WrongOrder ? Phase::Hold : Phase::Moving;
            // Used by Hold only; Moving sets its own count before it leaves for another phase.
            waitFrames_ = kFaultFrames;
            return;
        }
        case Phase::Hold:
            // Resting on the wrong stroke's first point, then giving up on it.
            if (--waitFrames_ > 0) {
                MoveTo(finger_);
                return;
            }
            Release(finger_);
            faultDone_ = true;
            phase_ = Phase::Idle;
            waitFrames_ = kPauseFrames;
            return;
        case Phase::Moving: {
            travelled_ += speed_ * dt;
            const float total = along_.empty() ? 0 : along_.back();
            // On a stroke 4 units long the mistake comes once 2 have been travelled. A stroke
            // without length has no halfway and goes straight to its end.
            if (faultThisStroke_ && total > 0 && travelled_ >= total * 0.5f) {
                faultDone_ = true;
                if (mode_ == Mode::Lift) {
                    Release(PointAt(travelled_));
                    phase_ = Phase::Idle;
                    waitFrames_ = kPauseFrames;
                } else {
                    // Off the letter: the screen's corner.
                    const engine::Camera* camera = engine::Camera::main();
                    // Only Leave gets here, as WrongOrder makes its mistake in Hold and Good makes
                    // none.
                    engine::Vec3 away = camera ? camera->ScreenToWorldPoint({2, 2, 0}) : engine::Vec3{-100, -100, 0};
                    away.z = 0;
                    MoveTo(away);
                    phase_ = Phase::Away;
                    waitFrames_ = kFaultFrames;
                }
                return;
            }
            if (travelled_ >= total) {
                // The finger lands exactly on the last point, however far a long frame would have
                // carried it past.
                MoveTo(route_.back());
                phase_ = Phase::AtEnd;
                waitFrames_ = kEndFrames;
                return;
            }
            MoveTo(PointAt(travelled_));
            return;
        }
        case Phase::AtEnd:
        case Phase::Away:
            if (--waitFrames_ > 0) {
                MoveTo(finger_);
                return;
            }
            Release(finger_);
            phase_ = Phase::Idle;
            waitFrames_ = kPauseFrames;
            return;
    }
}

}  // namespace game
