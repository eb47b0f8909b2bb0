#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, Until, Realtime };

// The scheduler's record of one outermost routine and what it waits for. Ended entries are
// cleared and kept for the next start, so their strings keep their storage.
struct RoutineEntry {
    RoutineId id = 0;
    Handle owner;  // the component it runs on; empty for async tasks
    bool async = false;
    std::string name;
    // Taken only when the routine is stopped while it runs: its owner may be gone by the time
    // it ends and reports an error. Otherwise the label is made from the owner when needed.
    std::string ownerLabel;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    int64_t dueUs = 0;
    int64_t frame = 0;  // the frame it suspended in: it never resumes in that same frame
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;

    // Destroys the routine (the destructors of its locals may call back into the engine) and
    // readies the entry for another start.
    void Clear() {
        if (root) std::exchange(root, {}).destroy();
        leaf = {};
        owner = {};
        async = false;
        name.clear();
        ownerLabel.clear();
        wait = WaitKind::None;
        dueUs = 0;
        frame = 0;
        predicate = nullptr;
        running = false;
        stopRequested = false;
    }

    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

}  // namespace engine
