/*
 * Gives each component its handle and forwards whatever needs the running engine to it. Both
 * constructors acquire a handle and the destructor releases it, so a holder of an old handle can
 * find out that the component is gone. Routines and invokes are not kept here: they go to
 * Engine::Current() with this component as the owner, so an engine must be current when those
 * methods run.
 */
#include "engine/core/Component.h"

#include "EngineInternals.h"
#include "engine/core/Engine.h"

namespace engine {

Component::Component() : handle_(HandleTable::Acquire(this)) {}

// A copy gets its own handle and takes over just the enabled flag; Engine::CloneTree fills in
// object and type.
Component::Component(const Component& other) : handle_(HandleTable::Acquire(this)), enabled_(other.enabled_) {}

Component::~Component() {
    HandleTable::Release(handle_);
}

Transform& Component::transform() const {
    return object_->transform();
}

const std::string& Component::TypeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an object only the flag changes; activation reads it later.
    if (object_) EngineInternals::OnComponentEnabledChanged(Engine::Current(), *this);
}

bool Component::isActiveAndEnabled() const {
    // Destroy(Component*) sets destroying_ at once, so this turns false before the component is
    // freed.
    return enabled_ && object_ && object_->activeInHierarchy() && !destroying_;
}

RoutineId Component::StartRoutine(Routine routine) {
    return EngineInternals::StartRoutineFor(Engine::Current(), this, "", std::move(routine));
}
RoutineId Component::StartRoutine(std::string_view name, Routine routine) {
    return EngineInternals::StartRoutineFor(Engine::Current(), this, name, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    Engine::Current().StopRoutine(id);
}
void Component::StopRoutine(std::string_view name) {
    EngineInternals::StopRoutinesOf(Engine::Current(), this, &name);
}
void Component::StopAllRoutines() {
    EngineInternals::StopRoutinesOf(Engine::Current(), this, nullptr);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return Engine::Current().IsRoutineRunning(id);
}

void Component::Invoke(const std::string& method, float seconds) {
    EngineInternals::ScheduleInvoke(Engine::Current(), this, method, seconds);
}
void Component::CancelInvoke(const std::string& method) {
    EngineInternals::CancelInvokes(Engine::Current(), this, &method);
}
void Component::CancelInvoke() {
    EngineInternals::CancelInvokes(Engine::Current(), this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
    return EngineInternals::IsInvoking(Engine::Current(), this, method);
}

}  // namespace engine
