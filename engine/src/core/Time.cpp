#include "engine/core/Time.h"

#include <cmath>
#include <random>

#include "engine/core/Engine.h"

namespace engine {

void Clock::Advance(double gameDt, double realDt) {
    int64_t dUs = std::llround(gameDt * 1e6);
    timeUs_ += dUs;
    realUs_ += std::llround(realDt * 1e6);
    deltaTime_ = static_cast<float>(dUs * 1e-6);
    // Exponential smoothing, primed by the first frame.
    smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ * 0.8f + deltaTime_ * 0.2f;
    ++frameCount_;
}

void Clock::Reset() {
    *this = Clock{};
}

float Time::deltaTime() {
    return Engine::Current().clock().deltaTime();
}
float Time::smoothDeltaTime() {
    return Engine::Current().clock().smoothDeltaTime();
}
float Time::time() {
    return Engine::Current().clock().time();
}
float Time::realtimeSinceStartup() {
    return Engine::Current().clock().realtimeSinceStartup();
}
int64_t Time::frameCount() {
    return Engine::Current().clock().frameCount();
}

// ---- input ----
void InputState::QueuePointer(const Vec2& pos, bool down) {
    pending_.push_back({pos, down ? 1 : 2});
}
void InputState::QueueMove(const Vec2& pos) {
    pending_.push_back({pos, 0});
}

void InputState::BeginFrame() {
    pressed_ = released_ = false;
    bool wasHeld = held_;
    for (auto& p : pending_) {
        pointer_ = p.pos;
        if (p.kind == 1 && !held_) {
            held_ = true;
            pressed_ = true;
        } else if (p.kind == 2 && held_) {
            held_ = false;
            released_ = true;
        }
    }
    pending_.clear();
    // A press and release inside one frame still reads as a tap: pressed and released.
    touchEndedThisFrame_ = released_ || (wasHeld && !held_);
}

int InputState::touchCount() const {
    if (!mobilePlatform) return 0;
    return (held_ || touchEndedThisFrame_) ? 1 : 0;
}

Touch InputState::touch(int) const {
    Touch t;
    t.position = pointer_;
    t.phase = pressed_ ? TouchPhase::Began : (released_ ? TouchPhase::Ended : TouchPhase::Moved);
    return t;
}

bool Input::GetMouseButton(int) {
    return Engine::Current().input().held();
}
bool Input::GetMouseButtonDown(int) {
    return Engine::Current().input().pressedThisFrame();
}
bool Input::GetMouseButtonUp(int) {
    return Engine::Current().input().releasedThisFrame();
}
Vec3 Input::mousePosition() {
    auto p = Engine::Current().input().pointer();
    return {p.x, p.y, 0};
}
int Input::touchCount() {
    return Engine::Current().input().touchCount();
}
Touch Input::GetTouch(int i) {
    return Engine::Current().input().touch(i);
}
bool Input::isMobilePlatform() {
    return Engine::Current().input().mobilePlatform;
}

int Screen::width() {
    return Engine::Current().screenWidth();
}
int Screen::height() {
    return Engine::Current().screenHeight();
}

// ---- random ----
namespace {
std::mt19937& Rng() {
    static std::mt19937 rng(12345);
    return rng;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Rng());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // [0,1] inclusive of both ends, as the game expects.
    double u = d(Rng());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

void Random::Seed(unsigned seed) {
    Rng().seed(seed);
}

}  // namespace engine
