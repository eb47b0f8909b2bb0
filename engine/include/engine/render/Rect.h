#pragma once
// An axis-aligned rectangle with y up, in whatever units its owner states.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;  // may be zero; negative sizes are not meaningful

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of a button still hits it.
    bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The point at normalised coordinates (0,0) = bottom-left, (1,1) = top-right.
    Vec2 PointAt(const Vec2& n) const { return {x + n.x * width, y + n.y * height}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
