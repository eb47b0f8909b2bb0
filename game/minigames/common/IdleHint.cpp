/*
 * Runs a two-state clock. While the hand is hidden, OnUpdate counts touch-free time and, once
 * idleSeconds is reached, asks NextMove for a move and shows the hand. While it is out, a second
 * count runs through glide and rest, then asks again. NextMove leaves the endpoints in from_ and
 * to_, which Place reads, so it has to succeed before a glide begins.
 */
#include "game/minigames/common/IdleHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

namespace {
constexpr float kPulse = 0.25f;  // a tap's hand grows by a quarter at the top of its pulse
}

void IdleHint::SetMove(engine::Vec3 from, engine::Vec3 to) {
    hasMove_ = true;
    from_ = from;
    to_ = to;
}

void IdleHint::SetTap(engine::Vec3 at) {
    SetMove(at, at);
}

void IdleHint::ClearMove() {
    hasMove_ = false;
    Show(false);
}

void IdleHint::OnStart() {
    auto& eng = engine::Engine::Current();
    if (!hand && !handTemplate.empty()) {
        if (engine::Object* tpl = eng.GetTemplate(handTemplate)) {
            engine::Object* copy = eng.Instantiate(*tpl, engine::Vec3(0, 0, 0), 0.0f);
            copy->name = handTemplate;
            hand = copy;
        }
    }
    if (engine::Object* h = hand.Get()) {
        // Show and Place both scale from this value, so it is read before the first pulse can
        // change it.
        restScale_ = h->transform().localScale;
        h->SetActive(false);
    }
}

bool IdleHint::NextMove() {
    // A source wins over SetMove and SetTap. The temporaries keep the stored endpoints intact when
    // it declines.
    if (moveSource) {
        engine::Vec3 from, to;
        if (!moveSource(from, to)) return false;
        from_ = from;
        to_ = to;
        return true;
    }
    return hasMove_;
}

void IdleHint::Show(bool on) {
    showing_ = on;
    cycle_ = 0;
    if (engine::Object* h = hand.Get()) {
        h->transform().localScale = restScale_;
        h->SetActive(on);
    }
}

void IdleHint::Place(float t) {
    engine::Object* h = hand.Get();
    if (!h) return;
    // With moveSeconds 1.2, t = 0.6 gives 0.5, and from 1.2 on the clamp holds the hand at the end
    // for the rest.
    const float glide = std::clamp(t / std::max(moveSeconds, 1e-3f), 0.0f, 1.0f);
    h->transform().SetPosition(from_ + (to_ - from_) * glide);
    // A tap has nowhere to glide: the hand pulses on the point instead.
    const float k = from_ == to_ ? 1 + kPulse * std::sin(glide * engine::kPi) : 1.0f;
    h->transform().localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
}

void IdleHint::OnUpdate() {
    using engine::Input;
    if (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0) ||
        Input::touchCount() > 0) {
        idle_ = 0;
        if (showing_) Show(false);
        return;
    }
    const float dt = engine::Time::deltaTime();
    idle_ += dt;
    if (!showing_) {
        // idle_ keeps growing while there is no move, so the hand comes out on the first frame one
        // exists.
        if (idle_ >= idleSeconds && NextMove()) {
            Show(true);
            Place(0);
        }
        return;
    }
    cycle_ += dt;
    if (cycle_ >= moveSeconds + restSeconds) {
        // Each glide shows the move that is right now; the game may have moved on.
        if (!NextMove()) {
            Show(false);
            return;
        }
        cycle_ = 0;
    }
    Place(cycle_);
}

void IdleHint::OnDisable() {
    if (showing_) Show(false);
}

void IdleHint::Reflect(engine::Reflector& r) {
    r.Field("hand", hand);
    r.Field("handTemplate", handTemplate);
    r.Field("idleSeconds", idleSeconds);
    r.Field("moveSeconds", moveSeconds);
    r.Field("restSeconds", restSeconds);
    r.Method("ClearMove", &IdleHint::ClearMove);
}

}  // namespace game
