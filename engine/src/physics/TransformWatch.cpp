#include "engine/physics/TransformWatch.h"

#include "engine/core/Object.h"

namespace engine {

TransformWatch::Change TransformWatch::Compare(const Transform& t) const {
    Change result = Change::None;
    size_t i = 0;
    for (const Transform* x = &t; x; x = x->parent(), ++i) {
        if (i == chain_.size()) return Change::Hierarchy;
        const Entry& e = chain_[i];
        if (e.transform != x) return Change::Hierarchy;
        if (e.position != x->localPosition || e.rotation != x->localRotation || e.scale != x->localScale)
            result = Change::Placement;
    }
    return i != chain_.size() ? Change::Hierarchy : result;
}

void TransformWatch::Capture(const Transform& t) {
    chain_.clear();
    for (const Transform* x = &t; x; x = x->parent())
        chain_.push_back({x, x->localPosition, x->localRotation, x->localScale});
}

}  // namespace engine
