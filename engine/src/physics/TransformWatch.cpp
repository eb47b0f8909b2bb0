#include "engine/physics/TransformWatch.h"

namespace engine {

TransformWatch::Change TransformWatch::Compare(const Transform& t) const {
    if (count_ == 0 || At(0).transform != &t) return Change::Hierarchy;
    return Compare();
}

TransformWatch::Change TransformWatch::Compare() const {
    if (count_ == 0) return Change::Hierarchy;
    Change result = Change::None;
    for (size_t i = 0; i < count_; ++i) {
        const Entry& e = At(i);
        // Level 0 is t's own object; each further level was checked to be the current parent
        // of the one before, so it is alive.
        const Object* parent = e.object->parentObject();
        if (parent != (i + 1 < count_ ? At(i + 1).object : nullptr)) return Change::Hierarchy;
        if (&e.object->transform() != e.transform) return Change::Hierarchy;
        if (!Same(e, *e.transform)) result = Change::Placement;
    }
    return result;
}

void TransformWatch::Capture(const Transform& t) {
    Clear();
    for (const Object* o = &t.object(); o; o = o->parentObject()) {
        const Transform& x = o->transform();
        const Entry e{o, &x, x.localPosition, x.localRotation, x.localScale};
        if (count_ < kInline)
            inline_[count_] = e;
        else
            deep_.push_back(e);
        ++count_;
    }
}

}  // namespace engine
