#pragma once
// The per-animator evaluation of a controller: parameter values, the current state of each
// layer and its time, on integer microseconds so frame counts are exact.
//
// Step(dt), for each layer in order:
//   1. Unless the state was entered outside a step since the last one (start, Play), its time
//      advances by dt x animator speed x state speed.
//   2. Events of its clip whose time lies in (previous time, time] fire, once per pass of a
//      looping clip; a state's first step fires the events at time 0 too.
//   3. Transitions are checked: any-state transitions first, then the state's own, each list in
//      file order. The first whose conditions all hold and whose exit time (if any) is reached
//      is taken; at most one per layer per step. Taking it resets the triggers its conditions
//      used and enters the target state at time 0, firing that state's events at time 0.
// An exit time counts as reached when the state's time is within kExitToleranceUs of it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// An event that fired during a step.
struct FiredEvent {
    int layer = 0;
    int clip = 0;
    const AnimEvent* event = nullptr;  // owned by the controller
};

class AnimatorStateMachine {
public:
    static constexpr int64_t kExitToleranceUs = 100;

    // `controller` must not be null; it is shared, not copied.
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& controllerPtr() const { return controller_; }

    // Parameters. A bool and a trigger may be set either way: SetTrigger on a bool sets it true,
    // SetBool on a trigger sets or clears it. Int and float likewise convert. False when the
    // name is unknown or the kinds do not mix (bool/trigger vs int/float).
    bool SetBool(const std::string& name, bool value);
    bool SetTrigger(const std::string& name);
    bool ResetTrigger(const std::string& name);
    bool SetInteger(const std::string& name, int value);
    bool SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;  // false when unknown
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    // By index (see controller().parameters): the raw stored value.
    float ParameterValue(int index) const { return values_[static_cast<size_t>(index)]; }

    // Advances every layer by `dtUs` and appends fired events to `fired`.
    void Step(int64_t dtUs, float speed, std::vector<FiredEvent>& fired);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int CurrentState(int layer) const;
    const std::string& CurrentStateName(int layer) const;
    // Microseconds since the current state was entered (not wrapped).
    int64_t StateTimeUs(int layer) const;
    // State time over clip length (1 = one pass); 0 for a state without a clip.
    double NormalizedTime(int layer) const;
    // The clip of the current state (nullptr for an empty state) and the time to sample it at.
    const AnimationClip* CurrentClip(int layer) const;
    float ClipTime(int layer) const;
    // Enters `state` of `layer` at time 0 now; its first step does not advance it.
    void Play(int layer, int state);
    // Counts state entries; a change tells the animator to re-apply rest values.
    uint64_t stateEpoch() const { return epoch_; }

private:
    struct LayerRun {
        int state = 0;
        int64_t timeUs = 0;
        bool fresh = true;           // entered outside a step: the next step does not advance it
        bool startEventsDue = true;  // the events at time 0 have not fired yet
    };
    int Param(const std::string& name) const;
    bool Holds(const AnimTransition& t) const;
    void Enter(LayerRun& run, int state);
    void FireEvents(int layer, const LayerRun& run, int64_t fromUs, bool includeStart,
                    std::vector<FiredEvent>& fired) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;  // one per parameter: bools and triggers as 0/1
    std::vector<LayerRun> layers_;
    uint64_t epoch_ = 0;
};

}  // namespace engine
