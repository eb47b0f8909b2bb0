#pragma once
// The stroke the child draws in line mode: kept points (in this object's local space) with a
// minimum spacing, drawn by the object's LineRenderer, optionally smoothed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/LineRenderer.h"
#include "game/tracing/Bezier.h"

namespace game {

class Line : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;  // found at creation
    std::string material;                            // the renderer's material; "Sprites/Default" when none is set
    engine::Gradient color;                          // last gradient given to SetColor
    float width = 1.0f;                              // the renderer's width multiplier
    float offsetBetweenPoints = 6.0f;                // minimum spacing of kept points, local units
    float pointZPosition = 0;                        // every kept point gets this z
    int sortingOrder = 1;
    std::vector<engine::Vec3> points;               // kept raw points, local space
    std::vector<engine::Vec3> bezierDrawingPoints;  // smoothed points last drawn
    static inline Bezier bezier;                    // shared by every stroke (main thread)

    // Takes the renderer and applies order, material and width; places the object at its
    // parent's origin. Runs at creation.
    void Init();
    // Keeps `point` (z replaced) unless it lies closer than offsetBetweenPoints to the last
    // kept one; the first two points are always kept. Nothing without a renderer.
    void AddPoint(engine::Vec3 point);
    // Draws a smooth curve through the kept points (they stay as they are).
    void BezierInterpolate(float somothness);
    // Empties the stroke.
    void Reset();
    void SetColor(const engine::Gradient& gradient);
    void SetWidth(float newWidth);
    void SetSortingOrder(int order);
    void SetMaterial(const std::string& newMaterial);
    int GetPointsCount() const { return static_cast<int>(points.size()); }

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
