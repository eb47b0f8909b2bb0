#pragma once
// What only the engine's own code reaches: its components' routine and delayed-call
// bookkeeping, activation, and the guard around every hook. Other modules of the engine
// include this; the game and the app never do.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

// A template, so the calls made every frame wrap no std::function.
template <class F>
void Engine::Guard(const char* what, const Component* c, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportFailure(what, c, e.what());
    } catch (...) {
        ReportFailure(what, c, "unknown error");
    }
}

struct EngineInternals {
    static RoutineId StartRoutineFor(Engine& e, Component* owner, std::string_view name, Routine routine) {
        return e.StartRoutineFor(owner, name, std::move(routine));
    }
    static void StopRoutinesOf(Engine& e, Component* owner, const std::string_view* name) {
        e.StopRoutinesOf(owner, name);
    }
    static void ScheduleInvoke(Engine& e, Component* owner, const std::string& method, float seconds) {
        e.ScheduleInvoke(owner, method, seconds);
    }
    static void CancelInvokes(Engine& e, Component* owner, const std::string* method) {
        e.CancelInvokes(owner, method);
    }
    static bool IsInvoking(const Engine& e, const Component* owner, const std::string& method) {
        return e.IsInvoking(owner, method);
    }
    static void OnComponentEnabledChanged(Engine& e, Component& c) { e.OnComponentEnabledChanged(c); }
    static RoutineEntry* CurrentRoutineEntry(const Engine& e) { return e.CurrentRoutineEntry(); }
    template <class F>
    static void Guard(Engine& e, const char* what, const Component* c, F&& fn) {
        e.Guard(what, c, std::forward<F>(fn));
    }
    static void ReportFailure(Engine& e, const char* what, const Component* c, const char* message) {
        e.ReportFailure(what, c, message);
    }
};

}  // namespace engine
