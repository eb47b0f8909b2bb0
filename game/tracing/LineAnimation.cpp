/*
 * Moves a tip along a polyline at constant speed, writing it into the last position of a Line's
 * renderer. Run() sets the start and the first target; each OnUpdate() then either advances the
 * tip or, on arrival, fixes the corner and aims at the next point. Finish() ends the run and
 * raises the event, while Stop() drops the event unraised.
 */
#include "game/tracing/LineAnimation.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/tracing/Line.h"

namespace game {

void LineAnimation::Finish() {
    // Cleared before the event, so a listener that calls Run() keeps its new animation going.
    animateLine = false;
    // Keep the event alive while its listeners run, even if one of them restarts us.
    if (auto done = std::exchange(animationDoneEvent, nullptr)) done->Invoke();
}

void LineAnimation::Run(const std::vector<engine::Vec3>& newPoints, Line* target,
                        std::shared_ptr<engine::Event<>> doneEvent) {
    points = newPoints;
    line = target;
    animationDoneEvent = std::move(doneEvent);
    if (!target || points.size() < 2) {
        // Nothing to move along; a caller waiting for the end must still hear of it.
        if (target)
            for (auto& p : points) target->AddPoint(p);
        Finish();
        return;
    }
    target->AddPoint(points[0]);
    // The first copy is the fixed start, the second the position at index 1 that the tip moves.
    target->AddPoint(points[0]);
    currentPoint = {points[0].x, points[0].y, target->pointZPosition};
    targetPoint = {points[1].x, points[1].y, target->pointZPosition};
    currentPointIndex = 0;
    animateLine = true;
}

void LineAnimation::Stop() {
    animateLine = false;
    animationDoneEvent = nullptr;
}

void LineAnimation::WriteTip(int index, const engine::Vec3& p) {
    auto* r = line->lineRenderer.Get();
    if (!r) return;
    // The stroke may have dropped a reached point as too close; the renderer then grows so
    // the tip is still drawn.
    if (index >= r->positionCount()) r->SetPositionCount(index + 1);
    r->SetPosition(index, p);
}

void LineAnimation::OnUpdate() {
    if (!animateLine) return;
    if (!line) {
        animateLine = false;
        return;
    }
    if (currentPointIndex >= static_cast<int>(points.size()) - 1) {
        Finish();
        return;
    }
    const float z = line->pointZPosition;
    float distance = glm::distance(engine::Vec2(currentPoint), engine::Vec2(targetPoint));
    // Within 0.1 units the target counts as reached.
    if (distance > 0.1f) {
        engine::Vec2 tip = engine::Vec2(currentPoint);
        engine::Vec2 to = engine::Vec2(targetPoint);
        float step = engine::Time::deltaTime() * speed;
        engine::Vec2 d = to - tip;
        // At speed 500 a 0.02 s frame steps 10 units; with 4 left the tip lands on the target
        // instead of passing it.
        tip = glm::length(d) <= step ? to : tip + d / glm::length(d) * step;
        currentPoint = {tip.x, tip.y, z};
        WriteTip(currentPointIndex + 1, currentPoint);
        return;
    }
    WriteTip(currentPointIndex + 1, targetPoint);
    currentPoint = targetPoint;
    ++currentPointIndex;
    // With three points, reaching points[1] adds it again as the new tip position at index 2.
    // Reaching points[2] adds nothing, and the next update calls Finish().
    if (currentPointIndex + 1 < static_cast<int>(points.size())) {
        line->AddPoint(targetPoint);
        const auto& next = points[static_cast<size_t>(currentPointIndex) + 1];
        targetPoint = {next.x, next.y, z};
    }
}

void LineAnimation::Reflect(engine::Reflector& r) {
    r.Field("points", points);
    r.Field("animateLine", animateLine);
    r.Field("currentPointIndex", currentPointIndex);
    r.Field("currentPoint", currentPoint);
    r.Field("targetPoint", targetPoint);
    r.Field("line", line);
    r.Field("speed", speed);
}

}  // namespace game
