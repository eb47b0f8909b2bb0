#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::Component() : handle_(HandleTable::Acquire(this)) {}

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
    if (object_) Engine::Current().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroying_;
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutineFor(this, "", std::move(routine));
}
RoutineId Component::StartRoutine(std::string_view name, Routine routine) {
    return Engine::Current().StartRoutineFor(this, name, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    Engine::Current().StopRoutine(id);
}
void Component::StopRoutine(std::string_view name) {
    Engine::Current().StopRoutinesOf(this, &name);
}
void Component::StopAllRoutines() {
    Engine::Current().StopRoutinesOf(this, nullptr);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return Engine::Current().IsRoutineRunning(id);
}

void Component::Invoke(const std::string& method, float seconds) {
    Engine::Current().ScheduleInvoke(this, method, seconds);
}
void Component::CancelInvoke(const std::string& method) {
    Engine::Current().CancelInvokes(this, &method);
}
void Component::CancelInvoke() {
    Engine::Current().CancelInvokes(this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
    return Engine::Current().IsInvoking(this, method);
}

}  // namespace engine
