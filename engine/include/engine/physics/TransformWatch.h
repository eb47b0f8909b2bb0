#pragma once
// Remembers the local placement of a transform and of each ancestor, so a change anywhere up
// the chain (moved, turned, scaled, re-parented) shows without computing a single matrix.
// Runs for every collider on every query: the first levels are stored inline, and every level
// keeps its object and transform pointers, so the loads do not wait on each other.
#include <array>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class TransformWatch {
public:
    enum class Change { None, Placement, Hierarchy };  // Hierarchy: re-parented somewhere up
    Change Compare(const Transform& t) const;
    // Against the transform last captured; its object must still be alive.
    Change Compare() const;
    bool Changed(const Transform& t) const { return Compare(t) != Change::None; }
    // Compare() == None, inline and stopping at the first difference: the check every query
    // makes for every collider.
    bool Unchanged() const {
        if (count_ == 0) return false;
        for (size_t i = 0; i < count_; ++i) {
            const Entry& e = At(i);
            if (e.object->parentObject() != (i + 1 < count_ ? At(i + 1).object : nullptr) ||
                &e.object->transform() != e.transform || !Same(e, *e.transform))
                return false;
        }
        return true;
    }
    void Capture(const Transform& t);
    void Clear() { count_ = 0, deep_.clear(); }

private:
    struct Entry {
        const Object* object;  // followed only once the level below confirmed it
        const Transform* transform;
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    // Bitwise, so a NaN written by a script counts as one change, not a change on every query.
    static bool Same(const Entry& e, const Transform& x) {
        return std::memcmp(&e.position, &x.localPosition, sizeof(Vec3)) == 0 &&
               std::memcmp(&e.rotation, &x.localRotation, sizeof(float)) == 0 &&
               std::memcmp(&e.scale, &x.localScale, sizeof(Vec3)) == 0;
    }
    // More levels inline make every entry longer and every query slower; deeper levels (guide
    // points sit five deep in the game) go to deep_, which keeps its storage across colliders.
    // The count comes first, so a shallow chain is read from the watch's first lines only.
    static constexpr size_t kInline = 4;
    const Entry& At(size_t i) const { return i < kInline ? inline_[i] : deep_[i - kInline]; }
    size_t count_ = 0;
    std::array<Entry, kInline> inline_{};
    std::vector<Entry> deep_;
};

}  // namespace engine
