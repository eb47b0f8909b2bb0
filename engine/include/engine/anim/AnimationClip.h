#pragma once
// Keyframed clips: curves on properties of the animated object (or a child by relative path)
// and events that call an operation by name. Immutable once loaded; shared by every animator
// using the controller.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

// What a curve drives.
enum class CurveTarget {
    LocalScale,      // Transform.localScale (absolute)
    LocalPosition,   // Transform.localPosition (absolute)
    PositionOffset,  // added to the local position the object had when the animator bound it
    Rotation,        // Transform.localRotation, degrees
    Active,          // the object's active flag
    Field,           // a reflected field of a component: `component`.`field`
};

// The type of a curve's values. Numbers interpolate linearly; Bool and String step.
enum class CurveValue { Float, Vec2, Vec3, Color, Bool, String };

struct AnimCurve {
    std::string path;  // relative path below the animator's object; "" = the object itself
    CurveTarget target = CurveTarget::LocalScale;
    std::string component;  // Field: the component type name as scene files spell it
    std::string field;      // Field: the reflected field name (without the channel suffix)
    std::string property;   // as written: "localScale.x", "color.a"
    int channel = -1;       // 0..3 when the curve drives one channel (x y z / r g b a), else -1
    CurveValue value = CurveValue::Float;
    std::vector<float> times;          // seconds, non-decreasing
    std::vector<glm::vec4> numbers;    // numeric and Bool keys (Bool: x != 0)
    std::vector<std::string> strings;  // String keys (sprite names, text)

    // Value at `t` seconds: linear between keys, held before the first and after the last.
    glm::vec4 SampleNumber(float t) const;
    // The key in effect at `t` (stepped curves): the last key whose time is <= t, else the first.
    size_t StepIndex(float t) const;
    // "Shape:Image.color.a" style label for messages.
    std::string Label() const;
};

struct AnimEvent {
    float time = 0;  // seconds into the clip
    int64_t timeUs = 0;
    std::string function;  // operation called by name on the components of the target object
    std::string path;      // "" = the animator's own object
    MethodArg argument;    // none, bool, number or string
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    int64_t lengthUs = 0;
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;  // sorted by time

    // Time into the clip for a state that has run `stateUs`: wrapped when looping, else held at
    // the end.
    float SampleTime(int64_t stateUs) const;
};

}  // namespace engine
