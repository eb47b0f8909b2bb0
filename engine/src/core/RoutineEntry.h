#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, Until, Realtime };

// The scheduler's record of one outermost routine and what it waits for.
struct RoutineEntry {
    RoutineId id = 0;
    Handle owner;        // the component it runs on; empty for async tasks
    bool async = false;
    std::string name;
    std::string ownerLabel;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    int64_t dueUs = 0;
    int64_t frame = 0;   // the frame it suspended in: it never resumes in that same frame
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;

    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

}  // namespace engine
