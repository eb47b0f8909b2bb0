#pragma once
// An animator controller: parameters, layers of states with transitions, and the clips the
// states play. Loaded from content/animators/NAME.json (format in content/animators/README.md);
// immutable once loaded and shared by every animator that names it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimParamType { Bool, Trigger, Int, Float };
const char* ToString(AnimParamType type);

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    bool defaultBool = false;  // Bool and Trigger
    int defaultInt = 0;
    float defaultFloat = 0;
};

enum class ConditionMode { True, False, Trigger, Greater, Less, Equals, NotEquals };

struct AnimCondition {
    int parameter = 0;  // index into parameters
    ConditionMode mode = ConditionMode::True;
    float threshold = 0;  // Greater/Less/Equals/NotEquals
};

struct AnimTransition {
    int to = 0;                             // state index in the same layer
    std::vector<AnimCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;                // fraction of the source state's clip length
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimState {
    std::string name;
    int clip = -1;  // index into clips, -1 = a state that animates nothing
    float speed = 1;
    bool writeDefaults = true;                // on entry, properties this state does not animate go back to rest
    std::vector<AnimTransition> transitions;  // checked in file order
};

struct AnimLayer {
    std::string name;
    std::vector<AnimState> states;
    int defaultState = 0;
    std::vector<AnimTransition> anyStateTransitions;  // checked before the state's own
};

// Checks a component-field curve against the component types that exist; returns "" when it
// is fine, else the problem ("no component type 'Imag'").
using CurveFieldCheck = std::function<std::string(const AnimCurve&)>;

class AnimatorController {
public:
    // Parses `json`; nullptr and `error` ("<label>: <field path>: <problem>") on bad input.
    static std::shared_ptr<AnimatorController> LoadFromText(const std::string& json, const std::string& label,
                                                            std::string& error, const CurveFieldCheck& check = {});
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, std::string& error,
                                                        const CurveFieldCheck& check = {});

    std::string name;
    std::string source;  // file or label it was loaded from
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;
    std::vector<AnimationClip> clips;

    int FindParameter(const std::string& parameterName) const;
    int FindState(int layer, const std::string& stateName) const;
    int FindClip(const std::string& clipName) const;
};

}  // namespace engine
