#pragma once
// The base of every component. The engine calls the hooks in a fixed order (see Engine.h).
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Transform;
class Engine;
struct ComponentType;

class Component {
public:
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    Handle handle() const { return handle_; }
    const std::string& TypeName() const;
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks. OnCreate runs once, when the object first becomes active in the
    // hierarchy; OnStart once, before the first frame step; OnDestroy only if OnCreate ran.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger collider of this object began touching `other` (a collider component).
    virtual void OnTriggerEnter(Component* other) { (void)other; }

    virtual void Reflect(Reflector&) {}

    // Routines run until done, stopped, or the object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    RoutineId StartRoutine(std::string_view name, Routine routine);  // a view: a long name copies nothing
    void StopRoutine(RoutineId id);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Calls the reflected operation `method` after `seconds` of game time.
    void Invoke(const std::string& method, float seconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    bool created() const { return created_; }
    bool started() const { return started_; }

protected:
    Component();
    // Copies configuration only: the copy gets its own identity and no owner.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

private:
    friend class Engine;
    friend class Object;
    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool inUpdateList_ = false;  // listed for updates (entries of disabled ones drop out lazily)
    bool inPendingStarts_ = false;
    uint64_t sequence_ = 0;  // creation order, breaks ties in execution order
};

template <class T>
concept ComponentType_ = std::is_base_of_v<Component, T>;

}  // namespace engine
