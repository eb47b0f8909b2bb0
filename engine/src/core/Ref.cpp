/*
 * Maps handles to raw pointers through one process-wide slot table, so that a handle to a released
 * target resolves to null instead of dangling. A handle is a slot index plus the generation the
 * slot had when acquired, and lookups compare the two. Released slots are reused through a free
 * list.
 */
#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
    bool isObject = false;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is "no target"
    std::vector<uint32_t> freeList;
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

Handle HandleTable::Acquire(void* target, bool isObject) {
    auto& t = T();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    // The generation is left alone here, since Release has already moved it on for a reused slot.
    t.slots[index].target = target;
    t.slots[index].isObject = isObject;
    return {index, t.slots[index].generation};
}

void HandleTable::Release(Handle h) {
    auto& t = T();
    if (h.index == 0 || h.index >= t.slots.size()) return;
    Slot& s = t.slots[h.index];
    // A second Release of the same handle stops here; otherwise it could free the slot under its
    // new holder.
    if (s.generation != h.generation) return;
    s.target = nullptr;
    // This outdates old handles: after slot 5 is released at generation 1, handle {5, 1} fails
    // even once the slot holds a new target under {5, 2}.
    ++s.generation;
    t.freeList.push_back(h.index);
}

void* HandleTable::Resolve(Handle h) {
    auto& t = T();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
}

bool HandleTable::IsObject(Handle h) {
    auto& t = T();
    if (h.index == 0 || h.index >= t.slots.size()) return false;
    return t.slots[h.index].generation == h.generation && t.slots[h.index].isObject;
}

void ThrowMissingReference(const char* typeName) {
    throw MissingReferenceError(std::string("missing reference: the ") + typeName +
                                " it points to was destroyed or never set");
}

}  // namespace engine
