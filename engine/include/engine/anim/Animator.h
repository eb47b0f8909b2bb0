#pragma once
// Plays an animator controller on its object: parameters, the current state of each layer, and
// the animated values written onto the transforms and reflected fields of the object and its
// children every frame (see content/animators/README.md for the order of evaluation).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimBinding;

class Animator : public Component {
public:
    Asset<AnimatorController> controller;  // by name: content/animators/NAME.json
    float speed = 1;                       // multiplies every state's speed; not negative
    // Layer 0's current state, mirrored for the state dump; writing it changes nothing.
    std::string currentState;

    Animator();
    // Copies the settings; the copy binds to its own object and starts in the default state.
    Animator(const Animator& other);
    ~Animator() override;

    // Parameters (see AnimatorStateMachine for how bools and triggers mix). An unknown name
    // logs one warning per name and does nothing.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // The current state of `layer`; "" before the controller is loaded.
    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(int layer, const std::string& stateName) const;
    float GetNormalizedTime(int layer = 0) const;
    // The controller is loaded and bound to this object (after it first became active and
    // enabled).
    bool isInitialized() const { return bound_; }
    // Jumps to `stateName` now, at time 0, on `layer` (-1: the first layer that has it).
    void Play(const std::string& stateName, int layer);
    void Play(const std::string& stateName) { Play(stateName, -1); }
    // Looks up the animated children and components again (after the hierarchy changed).
    void Rebind();

    // One evaluation step of `dtUs` microseconds: called by the animation system once per frame.
    void Evaluate(int64_t dtUs);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    bool EnsureMachine();
    void Bind(bool full);
    void ApplyDefaults();
    void WritePose();
    void DispatchEvents();
    void Warn(const std::string& what);
    void MirrorState();
    void WarnParameter(const std::string& name, bool ok) const;

    std::unique_ptr<AnimatorStateMachine> machine_;
    std::vector<AnimBinding> bindings_;
    std::vector<std::vector<int>> curveBinding_;  // [clip][curve] -> binding, -1 when unbound
    std::vector<int> lastLayerState_;
    uint64_t lastEpoch_ = 0;
    bool bound_ = false;
    std::string failedName_;
    std::vector<FiredEvent> fired_;
    mutable std::vector<std::string> warnedParameters_;
    std::vector<std::string> warnedEvents_;
};

}  // namespace engine
