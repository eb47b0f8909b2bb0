#pragma once
// Remembers the local placement of a transform and of each ancestor, so a change anywhere up
// the chain (moved, turned, scaled, re-parented) shows without computing a single matrix.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Transform;

class TransformWatch {
public:
    enum class Change { None, Placement, Hierarchy };  // Hierarchy: re-parented somewhere up
    Change Compare(const Transform& t) const;
    bool Changed(const Transform& t) const { return Compare(t) != Change::None; }
    void Capture(const Transform& t);
    void Clear() { chain_.clear(); }

private:
    struct Entry {
        const Transform* transform;  // compared, never followed
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    std::vector<Entry> chain_;
};

}  // namespace engine
