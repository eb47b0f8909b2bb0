/*
 * Keeps a stroke's raw points and mirrors them into the LineRenderer on the same object. Init()
 * must have found that renderer before AddPoint() keeps anything. BezierInterpolate() replaces
 * only what is drawn, while the setters change the renderer and remember the value in the
 * component.
 */
#include "game/tracing/Line.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"

namespace game {

void Line::Init() {
    if (material.empty()) material = "Sprites/Default";
    points.clear();
    lineRenderer = object().GetComponent<engine::LineRenderer>();
    auto& t = transform();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) rect->anchoredPosition = {0, 0};
    t.localPosition = {0, 0, 0};
    if (auto* r = lineRenderer.Get()) {
        r->sortingOrder = sortingOrder;
        r->materialName = material;
        r->widthMultiplier = width;
    } else {
        engine::Log::Error("Line on '" + object().Path() + "' has no LineRenderer: nothing will be drawn");
    }
}

void Line::AddPoint(engine::Vec3 point) {
    auto* r = lineRenderer.Get();
    if (!r) return;
    // Set before the distance test, so the caller's z can't count as spacing.
    point.z = pointZPosition;
    // With a spacing of 6 and the last kept point at (0,0), (4,0) is dropped and (6,0) is kept.
    // Exempting the first two points lets LineAnimation start a stroke with the same point twice.
    if (points.size() >= 2 && glm::distance(point, points.back()) < offsetBetweenPoints) return;
    points.push_back(point);
    // The count must grow first so that the new last index exists.
    r->SetPositionCount(static_cast<int>(points.size()));
    r->SetPosition(static_cast<int>(points.size()) - 1, point);
}

void Line::BezierInterpolate(float somothness) {
    // With fewer than two points the renderer keeps what it shows.
    if (points.size() < 2) return;
    bezier.Interpolate(points, somothness);
    bezierDrawingPoints = bezier.GetDrawingPoints2();
    if (auto* r = lineRenderer.Get()) r->SetPositions(bezierDrawingPoints);
}

void Line::Reset() {
    if (auto* r = lineRenderer.Get()) r->SetPositionCount(0);
    points.clear();
}

void Line::SetColor(const engine::Gradient& gradient) {
    if (auto* r = lineRenderer.Get()) r->colorGradient = gradient;
    color = gradient;
}

// The stored value is what a later Init() hands to the renderer, so both must change together.
void Line::SetWidth(float newWidth) {
    if (auto* r = lineRenderer.Get()) r->widthMultiplier = newWidth;
    width = newWidth;
}

void Line::SetSortingOrder(int order) {
    if (auto* r = lineRenderer.Get()) r->sortingOrder = order;
    sortingOrder = order;
}

void Line::SetMaterial(const std::string& newMaterial) {
    material = newMaterial;
    if (auto* r = lineRenderer.Get()) r->materialName = material;
}

void Line::OnCreate() {
    Init();
}

void Line::Reflect(engine::Reflector& r) {
    r.Field("lineRenderer", lineRenderer);
    r.Field("material", material);
    r.Field("color", color);
    r.Field("width", width);
    r.Field("offsetBetweenPoints", offsetBetweenPoints);
    r.Field("pointZPosition", pointZPosition);
    r.Field("sortingOrder", sortingOrder);
    r.Field("points", points);
    r.Field("bezierDrawingPoints", bezierDrawingPoints);
    r.Method("Reset", &Line::Reset);
    r.Method("SetWidth", &Line::SetWidth);
    r.Method("SetSortingOrder", &Line::SetSortingOrder);
}

}  // namespace game
