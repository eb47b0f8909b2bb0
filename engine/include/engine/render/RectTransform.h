#pragma once
// The transform of UI elements: a rectangle placed relative to its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta. A layout pass run by the render
// system each frame (before hit testing and again before drawing) turns these into
// localPosition, so world positions, hit tests and drawing all agree.
//
// Moving a laid-out element through localPosition (or SetPosition, or an animation) is kept:
// the next layout pass folds the move into anchoredPosition.
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform : public Transform {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // normalised in the parent rect: (0,0) bottom-left, (1,1) top-right
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};       // normalised in this rect; the point localPosition refers to
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor reference point, parent units
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span, parent units

    bool isRect() const override { return true; }
    // The object's RectTransform, replacing its plain Transform first if needed (for UI built
    // in code; do it before anything holds a reference to the old transform).
    static RectTransform& Ensure(Object& object);

    // This rectangle in its own local space: the pivot sits at the origin.
    Rect rect() const;
    // The parent's rect in the parent's local space (a non-UI parent counts as an empty rect
    // at its origin; a root counts as the size its canvas gave it).
    Rect parentRect() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    // True when the world point falls inside the rect (edges included).
    bool ContainsWorldPoint(const Vec3& world) const;

    // Places this element in its parent's rect now (the layout pass calls it top-down).
    void Layout();
    // Fixes the size in parent units whatever the anchors (layout groups, canvases).
    void SetSize(Vec2 size);
    // Used by canvases: the rect a root element lays out in.
    void SetRootSize(Vec2 size) { rootSize_ = size; }

    void Reflect(Reflector& r) override;

private:
    Vec2 rootSize_{0, 0};
    bool laidOut_ = false;
    Vec2 lastLocal_{0, 0}, lastAnchored_{0, 0};
};

}  // namespace engine
