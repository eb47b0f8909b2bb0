#include "engine/core/Routine.h"

#include <cmath>
#include <new>
#include <vector>

#include "RoutineEntry.h"
#include "engine/core/Engine.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace engine {

namespace {
// Free frames by size class, 64-byte steps up to 4 KiB; bigger frames go straight to the heap.
// The lists belong to the whole process and are never torn down: a frame may be freed after its
// engine is gone (a routine that was never started) or while statics are being destroyed.
// Routines run on the engine's one thread. A frame on a list is poisoned for the address
// sanitizer, so a stale handle is still caught; the lists are kept outside the frames so the
// leak checker still sees them.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 64;

std::vector<void*>* gFreeFrames[kFrameClasses];  // made on first use

std::size_t FrameClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) return ::operator new(size);
    std::vector<void*>* list = gFreeFrames[c - 1];
    if (list && !list->empty()) {
        void* frame = list->back();
        list->pop_back();
        ASAN_UNPOISON_MEMORY_REGION(frame, c * kFrameStep);
        return frame;
    }
    return ::operator new(c* kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = FrameClass(size);
    if (c == 0 || c > kFrameClasses) return ::operator delete(frame);
    try {
        std::vector<void*>*& list = gFreeFrames[c - 1];
        if (!list) list = new std::vector<void*>();
        list->push_back(frame);
    } catch (...) {
        return ::operator delete(frame);
    }
    ASAN_POISON_MEMORY_REGION(frame, c * kFrameStep);
}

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

void NextFrame::await_suspend(Routine::Handle h) noexcept {
    Park(h, WaitKind::NextFrame);
}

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
