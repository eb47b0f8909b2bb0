#pragma once
// Plays the tracing scene as a child would, for tests, demos, content checks and benchmarks:
// presses on the current stroke's first guide point, moves the finger along its guide curve
// a little each frame, lifts at the end and goes on with the next stroke (and the next letter
// of a word). Faulty modes make one mistake on the first stroke, then trace properly.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace game {

class RobotChild {
public:
    enum class Mode {
        Good,        // traces every stroke properly
        Lift,        // lifts the finger halfway through the first stroke
        Leave,       // slides off the letter halfway through the first stroke, then lifts
        WrongOrder,  // first touches the second stroke's first guide point, then lifts
    };

    // `speed` in world units per second; the engine must outlive the robot.
    explicit RobotChild(engine::Engine& engine, Mode mode = Mode::Good, float speed = 6.0f);

    // Queues this frame's pointer step; call it before each engine.Frame(dt).
    void Step(float dt);

    // The letter (or the whole word) being traced is finished.
    bool LetterFinished() const;
    // The celebration reached its end and its popup is open.
    static bool CelebrationOpen();
    // "good", "lift", "leave", "wrong-order"; false for anything else.
    static bool ParseMode(const std::string& text, Mode& mode);

    Mode mode() const { return mode_; }
    int strokesStarted() const { return strokesStarted_; }
    bool faultDone() const { return faultDone_; }

private:
    enum class Phase { Idle, Moving, AtEnd, Away, Hold };
    void Press(const engine::Vec3& world);
    void MoveTo(const engine::Vec3& world);
    void Release(const engine::Vec3& world);
    engine::Vec2 ToScreen(const engine::Vec3& world) const;
    engine::Vec3 PointAt(float distance) const;

    engine::Engine& engine_;
    Mode mode_;
    float speed_;
    Phase phase_ = Phase::Idle;
    std::vector<engine::Vec3> route_;  // world points of the stroke being traced
    std::vector<float> along_;         // distance from the start to each route point
    float travelled_ = 0;
    bool faultThisStroke_ = false;
    bool faultDone_ = false;
    int waitFrames_ = 0;
    int strokesStarted_ = 0;
    engine::Vec3 finger_{0, 0, 0};
};

}  // namespace game
