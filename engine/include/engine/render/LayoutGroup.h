#pragma once
// Layout groups arrange the active RectTransform children of their object during the layout
// pass: each child is anchored to the group's top-left and given its place (and, for grids,
// its size). Children are taken in sibling order.
#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform;

// Inner margins in parent units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Reflect(Reflector& r) {
        r.Field("left", left);
        r.Field("right", right);
        r.Field("top", top);
        r.Field("bottom", bottom);
    }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
QUILLARY_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of children sits

    // Places the children of `self` (the group's own RectTransform, already laid out).
    virtual void Arrange(RectTransform& self) = 0;
    void Reflect(Reflector& r) override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    // Puts a child's top-left corner at `topLeft`, measured from the group's top-left corner
    // (x right, y down), optionally fixing its size.
    static void Place(RectTransform& child, Vec2 topLeft, const Vec2* size);
    // The offset that moves a block of `block` size inside the padded area per childAlignment.
    Vec2 AlignOffset(const Rect& area, Vec2 block) const;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
QUILLARY_ENUM(GridCorner, "UpperLeft", "UpperRight", "LowerLeft", "LowerRight")
enum class GridAxis { Horizontal, Vertical };
QUILLARY_ENUM(GridAxis, "Horizontal", "Vertical")
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
QUILLARY_ENUM(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount")

// Cells of one size in rows and columns. startCorner UpperRight fills right to left, as an
// Arabic reader expects.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;  // fill rows first (Horizontal) or columns first
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange(RectTransform& self) override;
    void Reflect(Reflector& r) override;
};

// One row (Horizontal) or column (Vertical) of children at their own sizes.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool reverseArrangement = false;  // last child first (a right-to-left row)

    void Arrange(RectTransform& self) override;
    void Reflect(Reflector& r) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
