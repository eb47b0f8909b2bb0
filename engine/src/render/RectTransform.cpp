/*
 * Derives a rectangle from anchors, pivot and size against the parent's rectangle, and keeps
 * localPosition and anchoredPosition in step. Sizes are worked out on each call by walking up the
 * rect parents, while Layout stores the position it wrote so that the next pass can notice a move
 * from outside.
 */
#include "engine/render/RectTransform.h"

#include <memory>

namespace engine {

RectTransform& RectTransform::Ensure(Object& object) {
    if (object.transform().isRect()) return static_cast<RectTransform&>(object.transform());
    return *static_cast<RectTransform*>(object.ReplaceTransform(std::make_unique<RectTransform>()));
}

Rect RectTransform::parentRect() const {
    Transform* p = parent();
    // Without a parent the root size stands in, centred on the origin.
    if (!p) return {-rootSize_.x * 0.5f, -rootSize_.y * 0.5f, rootSize_.x, rootSize_.y};
    if (!p->isRect()) return {};
    return static_cast<const RectTransform*>(p)->rect();
}

Rect RectTransform::rect() const {
    Vec2 parentSize = parentRect().size();
    // With a parent 800 wide, anchors at 0.25 and 0.75 and sizeDelta -20, the width is -20 + 0.5 *
    // 800 = 380.
    Vec2 size = sizeDelta + (anchorMax - anchorMin) * parentSize;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::Layout() {
    Rect p = parentRect();
    Vec2 anchorRef = p.min() + (anchorMin + (anchorMax - anchorMin) * pivot) * p.size();
    Vec2 local{localPosition.x, localPosition.y};
    if (laidOut_) {
        // Someone moved us since the last pass (a script or an animation): keep the move,
        // unless anchoredPosition itself was set, which wins.
        if (anchoredPosition == lastAnchored_ && local != lastLocal_) anchoredPosition += local - lastLocal_;
    } else if (anchoredPosition == Vec2(0, 0) && local != Vec2(0, 0)) {
        // Placed before its first pass (e.g. a fresh copy positioned in code).
        anchoredPosition = local - anchorRef;
    }
    Vec2 placed = anchorRef + anchoredPosition;
    localPosition.x = placed.x;
    localPosition.y = placed.y;
    // Both are stored exactly as written, so the next pass can compare without a tolerance.
    lastLocal_ = placed;
    lastAnchored_ = anchoredPosition;
    laidOut_ = true;
}

void RectTransform::SetSize(Vec2 size) {
    // The inverse of the size in rect(): the anchors stay, so a stretched rect still changes size
    // with its parent later.
    sizeDelta = size - (anchorMax - anchorMin) * parentRect().size();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    Affine2D m = LocalToWorld();
    out[0] = m.Apply({r.xMin(), r.yMin(), 0});
    out[1] = m.Apply({r.xMin(), r.yMax(), 0});
    out[2] = m.Apply({r.xMax(), r.yMax(), 0});
    out[3] = m.Apply({r.xMax(), r.yMin(), 0});
}

bool RectTransform::ContainsWorldPoint(const Vec3& world) const {
    // Testing in local space keeps the check exact for a rotated or scaled rect.
    Vec3 local = InverseTransformPoint(world);
    return rect().Contains({local.x, local.y});
}

void RectTransform::Reflect(Reflector& r) {
    Transform::Reflect(r);
    r.Field("anchorMin", anchorMin);
    r.Field("anchorMax", anchorMax);
    r.Field("pivot", pivot);
    r.Field("anchoredPosition", anchoredPosition);
    r.Field("sizeDelta", sizeDelta);
}

}  // namespace engine
