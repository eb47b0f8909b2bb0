#pragma once
// A persistent holder for a text typed by the user; the tracing game only tests whether one exists.
#include <string>

#include "engine/core/Component.h"

namespace game {

class UserTraceInput : public engine::Component {
public:
    static inline engine::Ref<UserTraceInput> instance;  // the live holder, first one wins
    std::string text;

    // Destroys the holder's own object (end of frame).
    void DestroyReference();

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);
};

}  // namespace game
