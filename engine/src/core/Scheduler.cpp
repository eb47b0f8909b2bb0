// Routines, async tasks, delayed calls and calls by name.
#include <algorithm>
#include <cmath>

#include "EngineInternals.h"
#include "RoutineEntry.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
std::string OwnerLabel(const Component* c) {
    if (!c) return "async task";
    return c->TypeName() + " on '" + c->object().Path() + "'";
}
// What a finished routine threw, if anything, goes to the log. Its owner is the component it
// just ran on, unless the routine was stopped (and its label taken) while it ran.
void LogRoutineError(const RoutineEntry& e) {
    auto err = e.root.promise().error;
    if (!err) return;
    std::string label = e.ownerLabel;
    if (label.empty()) {
        auto* owner = static_cast<const Component*>(HandleTable::Resolve(e.owner));
        label = e.async || owner ? OwnerLabel(owner) : "a destroyed component";
    }
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& ex) {
        Log::Error("routine '" + e.name + "' of " + label + ": " + ex.what());
    } catch (...) {
        Log::Error("routine '" + e.name + "' of " + label + ": unknown error");
    }
}
}  // namespace

RoutineId Engine::StartRoutineFor(Component* owner, std::string_view name, Routine routine) {
    if (!routine.Valid()) return 0;
    if (owner && (!owner->object().activeInHierarchy() || owner->object().pendingDestroy())) {
        Log::Error("routine '" + std::string(name) + "' not started: " + OwnerLabel(owner) + " is inactive");
        return 0;
    }
    // Ids only grow, so the new entry goes at the end of the map.
    RoutineId id = ++nextRoutineId_;
    RoutineMap::iterator it;
    if (spareRoutines_.empty()) {
        it = routines_.emplace_hint(routines_.end(), id, std::make_unique<RoutineEntry>());
    } else {
        RoutineMap::node_type node = std::move(spareRoutines_.back());
        spareRoutines_.pop_back();
        node.key() = id;
        it = routines_.insert(routines_.end(), std::move(node));
    }
    RoutineEntry& e = *it->second;
    e.id = id;
    e.owner = owner ? owner->handle() : Handle{};
    e.async = owner == nullptr;
    e.name = name;
    e.root = routine.Release();
    e.root.promise().entry = &e;
    e.leaf = e.root;
    e.frame = frame();

    // A routine runs at once up to its first wait.
    ResumeRoutine(id, e);
    return id;
}

void Engine::ResumeRoutine(RoutineId id, RoutineEntry& e) {
    RoutineEntry* prev = currentEntry_;
    currentEntry_ = &e;
    e.running = true;
    e.leaf.resume();
    e.running = false;
    currentEntry_ = prev;
    // The entry may have ended others meanwhile, so it is looked up again by its id.
    if (e.root.done()) {
        LogRoutineError(e);
        EndRoutine(routines_.find(id));
    } else if (e.stopRequested) {
        EndRoutine(routines_.find(id));
    }
}

bool Engine::RoutineDue(RoutineEntry& e) {
    if (e.running || e.stopRequested || frame() <= e.frame) return false;
    switch (e.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return clock_.timeUs() >= e.dueUs;
        case WaitKind::Realtime:
            return clock_.realUs() >= e.dueUs;
        case WaitKind::Until: {
            bool ok = false;
            Component* owner = static_cast<Component*>(HandleTable::Resolve(e.owner));
            Guard("wait condition", owner, [&] { ok = e.predicate && e.predicate(); });
            return ok;
        }
        case WaitKind::None:
            return false;
    }
    return false;
}

void Engine::EndRoutine(RoutineMap::iterator it) {
    if (it == routines_.end()) return;
    RoutineMap::node_type node = routines_.extract(it);
    node.mapped()->Clear();
    spareRoutines_.push_back(std::move(node));
}

RoutineId Engine::StartAsync(Routine routine) {
    return StartRoutineFor(nullptr, "", std::move(routine));
}

size_t Engine::PendingAsyncCount() const {
    size_t n = 0;
    for (auto& [id, e] : routines_)
        if (e->async) ++n;
    return n;
}

void Engine::StopRoutine(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    RoutineEntry& e = *it->second;
    if (e.running) {
        // It is on the call stack: end it when it yields. Its owner may be destroyed before that.
        e.stopRequested = true;
        if (!e.async && e.ownerLabel.empty())
            if (auto* owner = static_cast<const Component*>(HandleTable::Resolve(e.owner)))
                e.ownerLabel = OwnerLabel(owner);
    } else {
        EndRoutine(it);
    }
}

void Engine::StopRoutinesOf(Component* owner, const std::string_view* name) {
    if (!owner) return;
    ScratchLoan<RoutineId> ids(scratchRoutineIds_);
    for (auto& [id, e] : routines_)
        if (!e->async && e->owner == owner->handle() && (!name || e->name == *name)) ids->push_back(id);
    for (auto id : *ids) StopRoutine(id);
}

bool Engine::IsRoutineRunning(RoutineId id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second->stopRequested;
}

void Engine::RunRoutines(bool async) {
    // Take due entries one at a time by id: a routine may stop or start others while it runs.
    ScratchLoan<RoutineId> ids(scratchRoutineIds_);
    for (auto& [id, e] : routines_)
        if (e->async == async) ids->push_back(id);
    for (RoutineId id : *ids) {
        auto it = routines_.find(id);
        if (it == routines_.end()) continue;
        RoutineEntry& e = *it->second;
        if (!async) {
            auto* owner = static_cast<Component*>(HandleTable::Resolve(e.owner));
            if (!owner || !owner->object().activeInHierarchy()) {
                EndRoutine(it);
                continue;
            }
        }
        if (!RoutineDue(e)) continue;
        e.wait = WaitKind::None;
        e.predicate = nullptr;
        ResumeRoutine(id, e);
    }
}

// ---- delayed calls ----
void Engine::ScheduleInvoke(Component* owner, const std::string& method, float seconds) {
    if (!owner) return;
    const MethodInfo* m = owner->type() ? owner->type()->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("delayed call: " + OwnerLabel(owner) + " has no operation '" + method + "'");
        return;
    }
    int64_t due = clock_.timeUs() + std::llround(std::max(0.0f, seconds) * 1e6);
    invokes_.push_back({++nextInvokeId_, owner->handle(), m, due, frame()});
}

void Engine::CancelInvokes(Component* owner, const std::string* method) {
    if (!owner) return;
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.owner == owner->handle() && (!method || e.method->name == *method);
    });
}

bool Engine::IsInvoking(const Component* owner, const std::string& method) const {
    for (auto& e : invokes_)
        if (e.owner == owner->handle() && e.method->name == method) return true;
    return false;
}

void Engine::RunInvokes() {
    ScratchLoan<InvokeEntry> due(scratchInvokes_);
    for (auto& e : invokes_)
        if (frame() > e.frame && clock_.timeUs() >= e.dueUs) due->push_back(e);
    if (due->empty()) return;
    StableSortSmall(due->begin(), due->end(), [](auto& a, auto& b) { return a.dueUs < b.dueUs; });
    for (auto& d : *due) {
        // Taken off the list before the call, so the call may schedule itself again.
        auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](auto& e) { return e.id == d.id; });
        if (it == invokes_.end()) continue;  // cancelled by an earlier call this frame
        invokes_.erase(it);
        auto* c = static_cast<Component*>(HandleTable::Resolve(d.owner));
        if (!c || c->object().pendingDestroy()) continue;
        CallMethod(*c, d.method->name, MethodArg{});
    }
}

// ---- by name ----
bool Engine::CallMethod(Component& c, const std::string& method, const MethodArg& arg, std::string* error) {
    const MethodInfo* m = c.type() ? c.type()->FindMethod(method) : nullptr;
    if (!m) {
        std::string msg = OwnerLabel(&c) + " has no operation '" + method + "'";
        if (error)
            *error = msg;
        else
            Log::Error(msg);
        return false;
    }
    // The label is built only on failure: event listeners call by name every frame.
    try {
        m->invoke(c, arg);
    } catch (const std::exception& e) {
        ReportFailure(("operation " + method).c_str(), &c, e.what());
    } catch (...) {
        ReportFailure(("operation " + method).c_str(), &c, "unknown error");
    }
    return true;
}

Component* Engine::ResolveMember(const std::string& address, std::string& member, std::string& error) const {
    size_t colon = address.find(':');
    if (colon == std::string::npos) {
        error = "'" + address + "' is not of the form ObjectPath:Type.member";
        return nullptr;
    }
    std::string path = address.substr(0, colon);
    std::string rest = address.substr(colon + 1);
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
        error = "'" + address + "' is not of the form ObjectPath:Type.member";
        return nullptr;
    }
    std::string type = rest.substr(0, dot);
    member = rest.substr(dot + 1);
    // Inactive objects are reachable too: a call or a set may be what activates them.
    Object* target = nullptr;
    ForEachLiveObject([&](Object& o) {
        if (!target && o.Path() == path) target = &o;
    });
    if (!target) {
        error = "no object at path '" + path + "'";
        return nullptr;
    }
    Component* c = target->GetComponent(type);
    if (!c) error = "object '" + path + "' has no component '" + type + "'";
    return c;
}

}  // namespace engine
