/*
 * Keeps one text holder alive across scene loads: the first one created claims the static
 * instance, and a later one destroys its own object.
 */
#include "game/tracing/UserTraceInput.h"

#include "engine/core/Engine.h"

namespace game {

void UserTraceInput::DestroyReference() {
    engine::Engine::Current().Destroy(&object());
}

void UserTraceInput::OnCreate() {
    if (instance && instance.Get() != this) {
        // Returning here leaves instance pointing at the first holder.
        DestroyReference();
        return;
    }
    instance = this;
    engine::Engine::Current().DontDestroyOnLoad(&object());
}

void UserTraceInput::Reflect(engine::Reflector& r) {
    r.Field("text", text);
    r.Method("DestroyReference", &UserTraceInput::DestroyReference);
}

void UserTraceInput::ReflectStatics(engine::Reflector& r) {
    r.Static("instance", instance);
}

}  // namespace game
