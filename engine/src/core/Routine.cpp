#include "engine/core/Routine.h"

#include <cmath>

#include "RoutineEntry.h"
#include "engine/core/Engine.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.continuation = parent;
    child.entry = parent.promise().entry;
    if (child.entry) child.entry->leaf = handle_;
    return handle_;
}

static RoutineEntry* Park(Routine::Handle h, WaitKind kind) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return nullptr;
    e->leaf = h;
    e->wait = kind;
    e->frame = Engine::Current().frame();
    return e;
}

void NextFrame::await_suspend(Routine::Handle h) noexcept { Park(h, WaitKind::NextFrame); }

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
    if (auto* e = Park(h, WaitKind::Seconds))
        e->dueUs = Engine::Current().clock().timeUs() + std::llround(static_cast<double>(seconds) * 1e6);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    if (auto* e = Park(h, WaitKind::Until)) e->predicate = std::move(predicate);
}

void Delay::await_suspend(Routine::Handle h) noexcept {
    if (auto* e = Park(h, WaitKind::Realtime))
        e->dueUs = Engine::Current().clock().realUs() + static_cast<int64_t>(milliseconds) * 1000;
}

}  // namespace engine
