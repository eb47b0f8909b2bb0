/*
 * Implements the 2D transform hierarchy and the affine matrices behind it. Position, rotation and
 * scale are stored relative to the parent, and world values are computed on request by walking up
 * the parents, so nothing cached has to be invalidated. The tree itself is a set of owning child
 * lists, with root objects owned by their scene; reparenting and reordering move the owning
 * pointer between or within those lists. World setters convert back through the current parent, so
 * they must run after the links are in place.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// ---- Affine2D ----
Affine2D Affine2D::operator*(const Affine2D& o) const {
    // The product applies o first and this second. With this moving by (5, 0) and o scaling by 2,
    // the point (1, 0) goes to (2, 0) and then (7, 0); here r.a = 2 and r.tx = 5. Depth takes no
    // part in rotation or scale, so tz is just added.
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.tz = tz + o.tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    Affine2D r;
    if (std::fabs(det) < 1e-12f) {
        r.a = r.d = 0;  // a zero scale has no inverse: collapse to the origin
        r.tx = -tx;
        r.ty = -ty;
        r.tz = -tz;
        return r;
    }
    // For a scale of 2 and tx = 4, det is 4, r.a is 0.5 and r.tx is -2, which takes 6 back to 1.
    // The translation uses the new r.a to r.d, so it has to come after them.
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.tz = -tz;
    return r;
}

// ---- Transform ----
void Transform::Reflect(Reflector& r) {
    r.Field("localPosition", localPosition);
    r.Field("localRotation", localRotation);
    r.Field("localScale", localScale);
}

Transform* Transform::parent() const {
    Object* p = object().parent_;
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(object().children_.size());
}

Transform* Transform::GetChild(int index) const {
    auto& ch = object().children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

// Descends one name at a time: "Arm/Hand" looks for "Arm" among the children, then "Hand" among
// that child's. Empty parts are skipped, so an empty path gives this transform and a doubled or
// trailing slash does no harm. The first child of a name is taken without going back, so a later
// sibling also called "Arm" is not searched.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (auto& ch : cur->object().children_)
                if (ch->name == part) {
                    next = &ch->transform();
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// The list that owns the object: its parent's children, or the scene's roots when it has no
// parent. The accessors hand out const lists, hence the casts. A parentless object must belong to
// a scene.
static std::vector<std::unique_ptr<Object>>& SiblingList(Object& o) {
    if (o.parentObject()) return const_cast<std::vector<std::unique_ptr<Object>>&>(o.parentObject()->children());
    assert(o.scene());
    return const_cast<std::vector<std::unique_ptr<Object>>&>(o.scene()->roots());
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(object());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &object()) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(object());
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    // The index is the final place in the list. Moving A in A B C D to 2 first leaves B C D, then
    // inserts at 2 to give B C A D. Clamping to size - 1 keeps the insertion valid after the
    // erase.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() {
    // Far above real list sizes, so the clamp turns it into the last index.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// A transform counts as a child of itself, which also lets SetParent refuse to make an object its
// own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Object& self = object();
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("cannot make '" + self.name + "' a child of its own descendant");
        return;
    }
    if (newParent == parent()) {
        return;
    }
    // World values must be read before the links change, as they are computed through the old
    // parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();

    auto& from = SiblingList(self);
    // Holds ownership between the two lists; without it, erasing the entry would destroy the
    // object being moved.
    std::unique_ptr<Object> owned;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &self) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    assert(owned);
    // Losing its parent keeps an object in its present scene; gaining one takes it to the parent's
    // scene.
    Scene* targetScene = newParent ? newParent->object().scene_ : self.scene_;
    self.parent_ = newParent ? &newParent->object() : nullptr;
    if (newParent)
        newParent->object().children_.push_back(std::move(owned));
    else
        targetScene->roots_.push_back(std::move(owned));
    if (targetScene != self.scene_) {
        // The scene pointer is stored in each object, so the whole subtree has to be updated.
        std::function<void(Object&)> set = [&](Object& o) {
            o.scene_ = targetScene;
            for (auto& ch : o.children_) set(*ch);
        };
        set(self);
    }

    if (worldPositionStays) {
        // parent() already gives the new parent here, so the setters convert into its space. Scale
        // is divided per axis: a world scale of 6 under a parent scale of 2 becomes 3, and a
        // parent scale of 0 gives 0 instead of a division by zero.
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    if (auto* e = Engine::TryCurrent()) e->OnActiveChanged(self);
}

Affine2D Transform::LocalMatrix() const {
    float rad = localRotation * kDeg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.tz = localPosition.z;
    return m;
}

Affine2D Transform::LocalToWorld() const {
    Affine2D m = LocalMatrix();
    // Ancestors are multiplied on from the left, so a point passes through the nearest parent
    // first and the root last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Affine2D m = LocalToWorld();
    return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(const Vec3& world) {
    Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

// Plain sum of the local angles in degrees; it is not wrapped to a single turn.
float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    localRotation = worldDegrees - (p ? p->rotation() : 0.0f);
}

// Per-axis product that ignores rotation, so it is only approximate when a turned object sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale;
    return s;
}

Vec3 Transform::right() const {
    float r = rotation() * kDeg2Rad;
    return {std::cos(r), std::sin(r), 0};
}

Vec3 Transform::up() const {
    float r = rotation() * kDeg2Rad;
    return {-std::sin(r), std::cos(r), 0};
}

}  // namespace engine
