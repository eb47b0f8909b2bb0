#pragma once
// One animated property of an animator's object tree, resolved once and written every frame.
#include <glm/vec4.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

struct AnimBinding {
    // What it drives (from the first curve that named it).
    std::string path;
    CurveTarget target = CurveTarget::LocalScale;
    std::string component;
    std::string field;
    int channel = -1;
    CurveValue value = CurveValue::Float;

    // Where it writes; checked for life before every write.
    Ref<Object> object;
    Ref<Component> owner;
    FieldAccess access;
    bool resolved = false;

    // The value before the animator touched it.
    glm::vec4 restNumber{0};
    std::string restText;
    bool restCaptured = false;

    int lastStep = -1;  // stepped curves: the key written last (-1: write again)

    bool Same(const AnimCurve& c) const {
        return path == c.path && target == c.target && component == c.component && field == c.field &&
               channel == c.channel;
    }
};

// "" when a curve of `curve`'s value type can drive a field of kind `ops`, else the problem.
std::string FieldCompatibility(const AnimCurve& curve, const TypeOps& ops);

}  // namespace engine
