/*
 * Keeps game and real time as whole microseconds and serves the current engine's clock through the
 * static Time accessors.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void Clock::Advance(double gameDt, double realDt) {
    // Rounding comes first so that deltaTime equals what timeUs_ gained: 1/60 s becomes 16667 us
    // and is reported as 0.016667 s.
    int64_t dUs = std::llround(gameDt * 1e6);
    timeUs_ += dUs;
    realUs_ += std::llround(realDt * 1e6);
    deltaTime_ = static_cast<float>(dUs * 1e-6);
    // Exponential smoothing, primed by the first frame.
    smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ * 0.8f + deltaTime_ * 0.2f;
    // Raised last, since the smoothing above recognises the first frame by a count of 0.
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

}  // namespace engine
