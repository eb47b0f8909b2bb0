/*
 * Places child rectangles in a grid, a row or a column inside the parent's padded area. Each
 * Arrange gathers the active children, measures the block they form, asks AlignOffset where that
 * block sits, then hands top-left positions to Place. Place writes only anchors, size and anchored
 * position; the child's localPosition follows in its own Layout pass, so Arrange has to run before
 * the children are laid out.
 */
#include "engine/render/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"

namespace engine {

namespace {
void LayoutChildren(RectTransform& self, std::vector<RectTransform*>& out) {
    out.clear();
    // Inactive children take no slot, so the others close up.
    for (int i = 0; i < self.childCount(); ++i) {
        Transform* c = self.GetChild(i);
        if (c->isRect() && c->object().activeSelf()) out.push_back(static_cast<RectTransform*>(c));
    }
}
}  // namespace

void LayoutGroup::Reflect(Reflector& r) {
    r.Field("padding", padding);
    r.Field("childAlignment", childAlignment);
}

// Pins both anchors to the parent's top-left corner, so sizeDelta becomes the full size, and flips
// y from down to up. With pivot (0.5, 0.5), topLeft (10, 20) and size (100, 40), the anchored
// position is (60, -40).
void LayoutGroup::Place(RectTransform& child, Vec2 topLeft, const Vec2* size) {
    Vec2 sz = size ? *size : child.rect().size();
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = sz;
    child.anchoredPosition = {topLeft.x + child.pivot.x * sz.x, -topLeft.y - (1 - child.pivot.y) * sz.y};
}

Vec2 LayoutGroup::AlignOffset(const Rect& area, Vec2 block) const {
    // Relies on the enum running row by row from upper left: 5 gives column 2 and row 1, the right
    // edge at middle height.
    int a = static_cast<int>(childAlignment);
    float col = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    float row = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    return {(area.width - block.x) * col, (area.height - block.y) * row};
}

// The padded area, in top-left-origin coordinates (x right, y down).
static Rect Inner(const RectTransform& self, const RectOffset& p) {
    Rect r = self.rect();
    return {static_cast<float>(p.left), static_cast<float>(p.top), r.width - static_cast<float>(p.left + p.right),
            r.height - static_cast<float>(p.top + p.bottom)};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    static thread_local std::vector<RectTransform*> kids;
    LayoutChildren(self, kids);
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    Rect area = Inner(self, padding);
    // Finds the largest k with k * cell + (k - 1) * gap <= room, held between 1 and n; the epsilon
    // saves an exact fit from rounding. Room 320, cell 100 and gap 10 give floor(330.001 / 110) =
    // 3. The range is checked on the float, before the cast to int.
    auto fit = [n](float room, float cell, float gap) {
        float k = std::floor((room + gap + 1e-3f) / (cell + gap));
        return k >= 1 && k < static_cast<float>(n) ? static_cast<int>(k) : (k >= 1 ? n : 1);
    };
    int cols, rows;
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else if (startAxis == GridAxis::Horizontal) {
        cols = fit(area.width, cellSize.x, spacing.x);
        rows = (n + cols - 1) / cols;
    } else {
        rows = fit(area.height, cellSize.y, spacing.y);
        cols = (n + rows - 1) / rows;
    }
    // A short grid (fewer children than a full row) is only as wide as what it holds.
    int usedCols = startAxis == GridAxis::Horizontal ? std::min(cols, n) : cols;
    int usedRows = startAxis == GridAxis::Vertical ? std::min(rows, n) : rows;
    Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    Vec2 offset = AlignOffset(area, block);
    bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = startAxis == GridAxis::Horizontal ? i % cols : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / cols : i % rows;
        // Mirrored within the used cells, so the first child lands in the chosen corner of the
        // block.
        if (fromRight) col = usedCols - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        Vec2 topLeft{area.x + offset.x + col * (cellSize.x + spacing.x),
                     area.y + offset.y + row * (cellSize.y + spacing.y)};
        Place(*kids[i], topLeft, &cellSize);
    }
}

void GridLayoutGroup::Reflect(Reflector& r) {
    LayoutGroup::Reflect(r);
    r.Field("cellSize", cellSize);
    r.Field("spacing", spacing);
    r.Field("startCorner", startCorner);
    r.Field("startAxis", startAxis);
    r.Field("constraint", constraint);
    r.Field("constraintCount", constraintCount);
}

// The first pass sums sizes along the main axis and takes the largest across it; the second walks
// a cursor along the block. Three children 50 wide with spacing 10 make a block of 170 and cursors
// at 0, 60 and 120.
void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    static thread_local std::vector<RectTransform*> kids;
    static thread_local std::vector<Vec2> sizes;
    LayoutChildren(self, kids);
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    sizes.clear();
    Vec2 block{0, 0};
    for (RectTransform* k : kids) {
        Vec2 s = k->rect().size();
        sizes.push_back(s);
        if (vertical_) {
            block.y += s.y;
            block.x = std::max(block.x, s.x);
        } else {
            block.x += s.x;
            block.y = std::max(block.y, s.y);
        }
    }
    // The size is unsigned, so the early return on an empty list is what keeps this subtraction
    // from wrapping.
    float gaps = spacing * static_cast<float>(kids.size() - 1);
    (vertical_ ? block.y : block.x) += gaps;
    Rect area = Inner(self, padding);
    Vec2 offset = AlignOffset(area, block);
    float cursor = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 s = sizes[i];
        // Each child is aligned on the cross axis within the block's thickness.
        Vec2 cross = AlignOffset({0, 0, vertical_ ? block.x : s.x, vertical_ ? s.y : block.y}, s);
        Vec2 topLeft = vertical_ ? Vec2(area.x + offset.x + cross.x, area.y + offset.y + cursor)
                                 : Vec2(area.x + offset.x + cursor, area.y + offset.y + cross.y);
        Place(*kids[i], topLeft, &s);
        cursor += (vertical_ ? s.y : s.x) + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Reflect(Reflector& r) {
    LayoutGroup::Reflect(r);
    r.Field("spacing", spacing);
    r.Field("reverseArrangement", reverseArrangement);
}

}  // namespace engine
