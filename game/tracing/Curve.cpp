/*
 * Turns a stroke's guide points into a cached world-space polyline with its mean, and controls
 * which guide points are visible. Init() works once behind the initialized flag, so the polyline
 * keeps its old place until ReInit() clears that flag. Creation hides the guide points; start
 * shows the first and puts the enclosing path's two markers on the ends.
 */
#include "game/tracing/Curve.h"

#include <algorithm>

#include "game/tracing/TracingPath.h"

namespace game {

void Curve::Init() {
    if (initialized) return;
    initialized = true;
    // The loop below dereferences entries unchecked, so empty ones must go first. Dropping one
    // shifts the later indices that SetPointActiveValue() takes.
    std::erase_if(points, [](const engine::Ref<engine::Transform>& p) { return !p; });
    bezierPoints.clear();
    for (auto& p : points) bezierPoints.push_back(p->position());
    // One or two points stay as they are; smoothing starts at three.
    if (bezierPoints.size() >= 3) {
        bezier.Interpolate(bezierPoints, smoothness);
        bezierPoints = bezier.GetDrawingPoints2();
    }
    // A curve without guide points has no mean; its centroid stays at the origin.
    centroid = {0, 0, 0};
    if (bezierPoints.empty()) return;
    for (auto& b : bezierPoints) {
        centroid.x += b.x;
        centroid.y += b.y;
    }
    // Polyline points (0,0), (2,0), (4,3) give (2,1,0). After smoothing the mean is over the
    // drawing points, not the guide points.
    centroid.x /= static_cast<float>(bezierPoints.size());
    centroid.y /= static_cast<float>(bezierPoints.size());
}

void Curve::ReInit() {
    initialized = false;
    Init();
}

// Skips empty entries because it may run before Init() has removed them.
engine::Transform* Curve::GetFirstPoint() const {
    for (auto& p : points)
        if (p) return p.Get();
    return nullptr;
}

engine::Transform* Curve::GetLastPoint() const {
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it) return it->Get();
    return nullptr;
}

void Curve::DisablePoints() {
    for (auto& p : points)
        if (p) p->object().SetActive(false);
}

void Curve::SetPointActiveValue(bool value, int pointIndex) {
    if (pointIndex < 0 || pointIndex >= static_cast<int>(points.size())) return;
    if (auto* p = points[static_cast<size_t>(pointIndex)].Get()) p->object().SetActive(value);
}

void Curve::OnCreate() {
    DisablePoints();
}

void Curve::OnStart() {
    // Only the first guide point shows; the path's markers sit on the first and last points.
    for (size_t i = 0; i < points.size(); ++i)
        if (auto* p = points[i].Get()) p->object().SetActive(i == 0);
    auto* path = object().GetComponentInParent<TracingPath>(true);
    if (!path) return;
    if (auto* first = GetFirstPoint(); first && path->firstNumber) path->firstNumber->SetPosition(first->position());
    if (auto* last = GetLastPoint(); last && path->secondNumber) path->secondNumber->SetPosition(last->position());
}

void Curve::Reflect(engine::Reflector& r) {
    r.Field("points", points);
    r.Field("bezierPoints", bezierPoints);
    r.Field("smoothness", smoothness);
    r.Field("pointColliderRadius", pointColliderRadius);
    r.Field("centroid", centroid);
    r.Field("initialized", initialized);
    r.Method("Init", &Curve::Init);
    r.Method("ReInit", &Curve::ReInit);
    r.Method("DisablePoints", &Curve::DisablePoints);
}

}  // namespace game
