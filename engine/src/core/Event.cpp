/*
 * Runs the listeners an event stores as data and reports what goes wrong in them through the
 * current engine. Each stored call names a target object, a method and perhaps a component type;
 * the target is resolved, a component is picked on it, and the engine calls the method by name. A
 * bad call is logged and the next one still runs.
 */
#include "engine/core/Event.h"

#include <deque>

#include "EngineInternals.h"
#include "engine/core/Engine.h"

namespace engine {

bool ListenerFailuresAreLogged() {
    return Engine::TryCurrent() != nullptr;
}

void ReportListenerFailure(const char* message) {
    if (auto* e = Engine::TryCurrent()) EngineInternals::ReportFailure(*e, "event listener", nullptr, message);
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls) {
    if (calls.empty()) return;
    auto& engine = Engine::Current();
    // A call may change the list it came from, so it runs from a copy; the copies are kept
    // (one per nesting depth) and assigned over, which reuses their strings' storage.
    thread_local std::deque<std::vector<PersistentCall>> snapshots;
    thread_local size_t depth = 0;
    if (depth == snapshots.size()) snapshots.emplace_back();
    // A nested call may append to the deque while this reference is in use; growing a deque at its
    // end leaves references to its elements valid, where a vector could move them.
    std::vector<PersistentCall>& snapshot = snapshots[depth];
    snapshot = calls;
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    for (auto& call : snapshot) {
        Object* target = call.target.Get();
        if (!target) {
            Log::Error("event listener '" + call.method + "': its target object is missing");
            continue;
        }
        Component* c = nullptr;
        if (!call.type.empty()) {
            c = target->GetComponent(call.type);
        } else {
            // Without a type, the first component whose type has the method takes the call.
            for (auto& comp : target->components())
                if (comp->type() && comp->type()->FindMethod(call.method)) {
                    c = comp.get();
                    break;
                }
        }
        if (!c) {
            Log::Error("event listener: '" + target->Path() + "' has no component " +
                       (call.type.empty() ? "with operation '" + call.method + "'" : "'" + call.type + "'"));
            continue;
        }
        engine.CallMethod(*c, call.method, call.arg);
    }
}

}  // namespace engine
