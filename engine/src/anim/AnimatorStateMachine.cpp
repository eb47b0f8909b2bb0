/*
 * Runs the layered state machines described by an AnimatorController, which it reads but does not
 * change. Callers write named parameters and then call Step, which advances each layer's clock,
 * appends the clip events passed on the way and takes at most one transition per layer. The
 * parameter values are shared by the layers, while each layer keeps its own state and time. The
 * getters report where a layer stands after that.
 */
#include "engine/anim/AnimatorStateMachine.h"

#include <cassert>
#include <cmath>

namespace engine {
namespace {
// Gives CurrentStateName something that outlives the call to return by reference when there is no
// state.
const std::string kEmpty;
// A frame with a huge dt must not fire an event thousands of times.
constexpr int64_t kMaxPassesPerStep = 64;

bool IsBoolish(AnimParamType t) {
    return t == AnimParamType::Bool || t == AnimParamType::Trigger;
}
}  // namespace

AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    assert(controller_);
    // values_ runs parallel to the controller's parameters: same order, same index. Conditions
    // store that index, so Step needs no name lookups.
    values_.reserve(controller_->parameters.size());
    for (const auto& p : controller_->parameters) {
        switch (p.type) {
            case AnimParamType::Bool:
            case AnimParamType::Trigger:
                values_.push_back(p.defaultBool ? 1.f : 0.f);
                break;
            case AnimParamType::Int:
                // Ints share the float array, so they are exact up to 16,777,216 in magnitude.
                values_.push_back(static_cast<float>(p.defaultInt));
                break;
            case AnimParamType::Float:
                values_.push_back(p.defaultFloat);
                break;
        }
    }
    layers_.resize(controller_->layers.size());
    // Set directly rather than through Enter, so the initial states do not advance epoch_.
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = controller_->layers[i].defaultState;
}

int AnimatorStateMachine::Param(const std::string& name) const {
    return controller_->FindParameter(name);
}

// Also serves triggers, which are stored as the same 0 or 1. An unknown name or a numeric
// parameter returns false and changes nothing.
bool AnimatorStateMachine::SetBool(const std::string& name, bool value) {
    const int i = Param(name);
    if (i < 0 || !IsBoolish(controller_->parameters[static_cast<size_t>(i)].type)) return false;
    values_[static_cast<size_t>(i)] = value ? 1.f : 0.f;
    return true;
}

bool AnimatorStateMachine::SetTrigger(const std::string& name) {
    return SetBool(name, true);
}
bool AnimatorStateMachine::ResetTrigger(const std::string& name) {
    return SetBool(name, false);
}

bool AnimatorStateMachine::SetInteger(const std::string& name, int value) {
    const int i = Param(name);
    if (i < 0 || IsBoolish(controller_->parameters[static_cast<size_t>(i)].type)) return false;
    values_[static_cast<size_t>(i)] = static_cast<float>(value);
    return true;
}

bool AnimatorStateMachine::SetFloat(const std::string& name, float value) {
    const int i = Param(name);
    if (i < 0 || IsBoolish(controller_->parameters[static_cast<size_t>(i)].type)) return false;
    const auto type = controller_->parameters[static_cast<size_t>(i)].type;
    // Keeps Int parameters whole, so that Equals conditions on them can match. Halves round away
    // from zero: 2.5 is stored as 3, -2.5 as -3.
    values_[static_cast<size_t>(i)] = type == AnimParamType::Int ? std::round(value) : value;
    return true;
}

bool AnimatorStateMachine::GetBool(const std::string& name) const {
    const int i = Param(name);
    return i >= 0 && IsBoolish(controller_->parameters[static_cast<size_t>(i)].type) &&
           values_[static_cast<size_t>(i)] != 0;
}

int AnimatorStateMachine::GetInteger(const std::string& name) const {
    const int i = Param(name);
    // Reads a parameter of any type: a set Bool gives 1, a Float of 1.5 gives 2. An unknown name
    // gives 0, the same as a real zero.
    return i < 0 ? 0 : static_cast<int>(std::lround(values_[static_cast<size_t>(i)]));
}

float AnimatorStateMachine::GetFloat(const std::string& name) const {
    const int i = Param(name);
    return i < 0 ? 0.f : values_[static_cast<size_t>(i)];
}

// The conditions are joined by AND, and an empty list holds, which leaves such a transition to its
// exit time alone. Triggers are only read here; Step resets them once a transition is really
// taken.
bool AnimatorStateMachine::Holds(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::True:
            case ConditionMode::Trigger:
                ok = v != 0;
                break;
            case ConditionMode::False:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Exact comparison with no tolerance: a Float parameter has to match the threshold
                // to the bit.
                ok = v == c.threshold;
                break;
            case ConditionMode::NotEquals:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorStateMachine::Enter(LayerRun& run, int state) {
    run.state = state;
    run.timeUs = 0;
    run.startEventsDue = true;
    // Counts each entry on any layer, including one back into the same state, which the state
    // index alone would not show.
    ++epoch_;
}

// Fires nothing itself: the next Step emits the events at time 0. The state must be a valid index
// in this layer, since Step indexes with it.
void AnimatorStateMachine::Play(int layer, int state) {
    assert(layer >= 0 && layer < layerCount());
    auto& run = layers_[static_cast<size_t>(layer)];
    Enter(run, state);
    run.fresh = true;
}

// Appends to fired without clearing it. The entries hold the addresses of events inside the
// controller, so they must not be used after it is gone.
void AnimatorStateMachine::FireEvents(int layer, const LayerRun& run, int64_t fromUs, bool includeStart,
                                      std::vector<FiredEvent>& fired) const {
    const AnimState& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    if (st.clip < 0) return;
    const AnimationClip& clip = controller_->clips[static_cast<size_t>(st.clip)];
    if (clip.events.empty()) return;
    // Window (from, to]; the first step of a state also takes time 0.
    const int64_t from = includeStart ? -1 : fromUs;
    const int64_t to = run.timeUs;
    // A clock that stood still gives an empty window, so nothing fires twice. A state's first
    // window, (-1, 0], still passes.
    if (to <= from) return;
    const int clipIndex = st.clip;
    if (!clip.loop) {
        for (const auto& e : clip.events)
            if (e.timeUs > from && e.timeUs <= to) fired.push_back({layer, clipIndex, &e});
        return;
    }
    const int64_t len = clip.lengthUs;
    // Passes k = 0, 1, ...: the event at e fires at e + k * len.
    const int64_t firstPass = from < 0 ? 0 : from / len;
    // Events past the cap are dropped, not postponed, because the next window starts at
    // run.timeUs.
    const int64_t lastPass = std::min(to / len, firstPass + kMaxPassesPerStep);
    for (int64_t k = firstPass; k <= lastPass; ++k)
        for (const auto& e : clip.events) {
            // With a length of 1,000,000 and the window (900,000, 2,100,000], k runs from 0 to 2.
            // An event at 100,000 is skipped for k = 0, then fires at 1,100,000 and at 2,100,000.
            const int64_t at = e.timeUs + k * len;
            if (at > from && at <= to) fired.push_back({layer, clipIndex, &e});
        }
}

void AnimatorStateMachine::Step(int64_t dtUs, float speed, std::vector<FiredEvent>& fired) {
    for (size_t li = 0; li < layers_.size(); ++li) {
        const int layer = static_cast<int>(li);
        LayerRun& run = layers_[li];
        const AnimLayer& def = controller_->layers[li];

        // 1. advance
        const int64_t before = run.timeUs;
        // After Play, one step stays at time 0, so the start of the state is not skipped by that
        // frame's dt.
        if (run.fresh) {
            run.fresh = false;
        } else {
            const double scale = static_cast<double>(speed) * def.states[static_cast<size_t>(run.state)].speed;
            // A zero or negative scale holds the clock; states do not play backwards. A dt of
            // 16,667 at scale 1.5 adds 25,001.
            if (scale > 0) run.timeUs += std::llround(static_cast<double>(dtUs) * scale);
        }
        // 2. events of this stretch
        FireEvents(layer, run, before, run.startEventsDue, fired);
        run.startEventsDue = false;

        // 3. at most one transition
        const AnimState& st = def.states[static_cast<size_t>(run.state)];
        const AnimTransition* taken = nullptr;
        auto exitReached = [&](const AnimTransition& t) {
            if (!t.hasExitTime) return true;
            const int64_t len = st.clip < 0 ? 0 : controller_->clips[static_cast<size_t>(st.clip)].lengthUs;
            // exitTime is a fraction of the clip: 0.75 of 2,000,000 is 1,500,000. State time does
            // not wrap on loops, so once reached it stays reached. Without a clip the length is 0
            // and the exit is open at once.
            const int64_t at = std::llround(static_cast<double>(t.exitTime) * static_cast<double>(len));
            return run.timeUs + kExitToleranceUs >= at;
        };
        // Any-state transitions come before the state's own, and within a list the first match
        // wins, so their order is their priority.
        for (const auto& t : def.anyStateTransitions) {
            if (t.to == run.state && !t.canTransitionToSelf) continue;
            if (exitReached(t) && Holds(t)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            for (const auto& t : st.transitions)
                if (exitReached(t) && Holds(t)) {
                    taken = &t;
                    break;
                }
        if (taken) {
            // Done before the next layer runs, so a later layer no longer sees this trigger in the
            // same step. Bools keep their value, and triggers of transitions not taken stay set.
            for (const auto& c : taken->conditions)
                if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimParamType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0;
            Enter(run, taken->to);
            // The new state starts at 0, without the time left over from this step. Its time 0
            // events fire now, and clearing the flag below keeps the next Step from firing them
            // again.
            FireEvents(layer, run, 0, true, fired);
            run.startEventsDue = false;
        }
    }
}

int AnimatorStateMachine::CurrentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return -1;
    return layers_[static_cast<size_t>(layer)].state;
}

const std::string& AnimatorStateMachine::CurrentStateName(int layer) const {
    const int s = CurrentState(layer);
    if (s < 0) return kEmpty;
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

// Time since the state was entered, scaled by speed and not wrapped at the clip's length.
int64_t AnimatorStateMachine::StateTimeUs(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<size_t>(layer)].timeUs;
}

const AnimationClip* AnimatorStateMachine::CurrentClip(int layer) const {
    const int s = CurrentState(layer);
    if (s < 0) return nullptr;
    const int c = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].clip;
    return c < 0 ? nullptr : &controller_->clips[static_cast<size_t>(c)];
}

double AnimatorStateMachine::NormalizedTime(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    if (!clip || clip->lengthUs <= 0) return 0;
    // Goes past 1 on later loops: 2,500,000 into a clip of 1,000,000 gives 2.5.
    return static_cast<double>(StateTimeUs(layer)) / static_cast<double>(clip->lengthUs);
}

float AnimatorStateMachine::ClipTime(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    return clip ? clip->SampleTime(StateTimeUs(layer)) : 0.f;
}

}  // namespace engine
