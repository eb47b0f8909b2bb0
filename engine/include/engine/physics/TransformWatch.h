#pragma once
// Remembers the local placement of a transform and of each ancestor, so a change anywhere up
// the chain (moved, turned, scaled, re-parented) shows without computing a single matrix.
// Runs for every collider on every query: the first levels are stored inline, and every level
// keeps its object and transform pointers, so the loads do not wait on each other.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;

class TransformWatch {
public:
    enum class Change { None, Placement, Hierarchy };  // Hierarchy: re-parented somewhere up
    Change Compare(const Transform& t) const;
    // Against the transform last captured; its object must still be alive.
    Change Compare() const;
    bool Changed(const Transform& t) const { return Compare(t) != Change::None; }
    void Capture(const Transform& t);
    void Clear() { count_ = 0, deep_.clear(); }

private:
    struct Entry {
        const Object* object;        // followed only once the level below confirmed it
        const Transform* transform;
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    static constexpr size_t kInline = 4;
    const Entry& At(size_t i) const { return i < kInline ? inline_[i] : deep_[i - kInline]; }
    std::array<Entry, kInline> inline_{};
    std::vector<Entry> deep_;
    size_t count_ = 0;
};

}  // namespace engine
