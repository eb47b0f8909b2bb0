#pragma once
// The engine clock. Time is kept in integer microseconds so that sums of frame times do not
// drift (thirty 1/60 s frames are exactly 0.5 s).
#include <cstdint>

namespace engine {

class Clock {
public:
    // Advances game time by gameDt and real time by realDt (seconds).
    void Advance(double gameDt, double realDt);
    void Reset();

    float deltaTime() const { return deltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    float time() const { return static_cast<float>(timeUs_ * 1e-6); }
    float realtimeSinceStartup() const { return static_cast<float>(realUs_ * 1e-6); }
    int64_t timeUs() const { return timeUs_; }
    int64_t realUs() const { return realUs_; }
    int64_t frameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0;
    float smoothDeltaTime_ = 0;
    int64_t timeUs_ = 0;
    int64_t realUs_ = 0;
    int64_t frameCount_ = 0;
};

// Static view of the current engine's clock, for game code.
struct Time {
    static float deltaTime();
    static float smoothDeltaTime();
    static float time();
    static float realtimeSinceStartup();
    static int64_t frameCount();
    static constexpr float fixedDeltaTime = 0.02f;
};

}  // namespace engine
