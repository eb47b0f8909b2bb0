// The controller's fills (radial, linear, point), line-mode strokes, and path and letter completion.
#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing/math/TracingMath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ABCGameManagerShared.h"

namespace game {

using namespace abc_detail;

// Only the quarter and whole-circle fill methods have an offset of their own; any other method
// gets 0, so the angle is measured with no correction.
float ABCGameManager::RadialAngleOffset(engine::FillMethod method, int origin, bool clockwise) {
    if (method == engine::FillMethod::Radial90)
        return tracing_math::RadialAngleOffset(tracing_math::RadialKind::Quarter, origin, clockwise);
    if (method == engine::FillMethod::Radial360)
        return tracing_math::RadialAngleOffset(tracing_math::RadialKind::Whole, origin, clockwise);
    return 0;
}

// Turns the pointer's angle around the curve's centroid into a share of the circle. TracePath
// calls CheckPathComplete right after it, which reads the fillAmount left here.
void ABCGameManager::RadialFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path || !path->HasFillPicture()) return;
    engine::Image& image = *path->fillImage;
    engine::Vec3 p = MouseWorldPoint();
    clickPostion = p;
    engine::Vec3 c = path->curve->centroid;
    angleOffset = 0;
    direction = {p.x - c.x, p.y - c.y};
    clockWiseSign = image.fillClockwise ? 1.0f : -1.0f;
    angleOffset = RadialAngleOffset(image.fillMethod, image.fillOrigin, image.fillClockwise);
    const float a = tracing_math::RadialAngle({p.x, p.y}, {c.x, c.y}, image.fillClockwise, angleOffset);
    angle = a;

    // The fill may only grow through a window that opens step by step, so the pointer cannot jump
    // ahead. From the 90 set by ClearSelection, an angle of 50 passes the halfway mark of 45 and
    // opens 180; 95 then opens 270. A jump straight to 120 while the window is 90 empties the fill
    // and leaves the window as it was. Falling back below 45 closes it to 90 again.
    if (quarterRestriction) {
        if (a < 0 || a > targetQuarter) {
            image.fillAmount = 0;
            fillAmount = 0;
            return;
        }
        if (a >= targetQuarter * 0.5f)
            targetQuarter += 90;
        else if (a < 45)
            targetQuarter = 90;
        targetQuarter = std::clamp(targetQuarter, 90.0f, 360.0f);
    }
    // A quarter turn of 90 degrees gives 0.25, and a full turn gives 1.
    fillAmount = std::fabs(a / 360.0f);
    image.fillAmount = fillAmount;
}

// Measures how far the pointer has come between the curve's first and last points. If either point
// is missing, the fill keeps its earlier amount.
void ABCGameManager::LinearFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path || !path->HasFillPicture()) return;
    engine::Image& image = *path->fillImage;
    engine::Vec3 p = MouseWorldPoint();
    clickPostion = p;
    Curve& curve = *path->curve;
    engine::Transform* first = curve.GetFirstPoint();
    engine::Transform* last = curve.GetLastPoint();
    if (!first || !last) return;
    const engine::Vec3 s = first->position(), e = last->position();
    clickPostion.z = 0;
    // The ends are sorted with min and max because a stroke may run leftwards or downwards, and
    // clamp needs its lower bound first. For a stroke from x = 5 to x = 2, a pointer at 7 is
    // stored as 5. Only the stored position is clamped; the amount below is worked out from the
    // raw pointer.
    clickPostion.x = std::clamp(p.x, std::min(s.x, e.x), std::max(s.x, e.x));
    clickPostion.y = std::clamp(p.y, std::min(s.y, e.y), std::max(s.y, e.y));
    // A stroke whose ends coincide has no length to measure; it counts as full, never NaN.
    fillAmount = tracing_math::LinearAmount({p.x, p.y}, {s.x, s.y}, {e.x, e.y});
    image.fillAmount = fillAmount;
}

void ABCGameManager::PointFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path || !path->HasFillPicture()) return;
    fillAmount = 1;
    path->fillImage->fillAmount = 1;
}

// Adds one point per call, and TracePath calls it on each frame the stroke is traced. The pointer
// is flattened to z = 0 in world space first, then converted to the line's local space.
void ABCGameManager::DrawLine() {
    TracingPath* path = selectedTracingPath.Get();
    Line* line = path ? path->line.Get() : nullptr;
    if (!line) return;
    line->SetColor(fillMaterial);
    engine::Vec3 q = GetCurrentPlatformClickPosition(engine::Camera::main());
    q.z = 0;
    line->AddPoint(line->transform().InverseTransformPoint(q));
    line->BezierInterpolate(0.3f);
}

// A stroke is finished when its count of touched points equals the curve's points and the mode's
// own test also passes: enough fill, or in line mode the pointer within 0.5 of the last point.
void ABCGameManager::CheckPathComplete() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    Curve* curve = path->curve.Get();
    if (curve && path->tracedPoints == static_cast<int>(curve->points.size())) {
        if (!LineMode()) {
            if (fillAmount >= path->completeOffset) {
                path->completed = true;
                path->AutoFill();
            }
        } else if (engine::Transform* last = curve->GetLastPoint()) {
            if (Distance2D(last->position(), GetCurrentPlatformClickPosition(engine::Camera::main())) < 0.5f)
                path->completed = true;
        }
    }
    if (!path->completed) return;

    path->AutoLineComplete(false, nullptr);
    path->OnComplete();
    // Clearing before the letter is judged puts the radial window back to 90 and the amount to 0,
    // so the next stroke starts afresh.
    ClearSelection();
    if (CheckShapeComplete())
        OnShapeComplete();
    else if (AudioSources* sounds = Sounds())
        sounds->PlayCorrectSFX();
    // The letter is read again here because OnShapeComplete may have moved on to the word's next
    // letter.
    if (Shape* s = shape.Get()) s->ShowPathNumbers(s->GetCurrentPathIndex());
}

// Empty references are skipped, so a letter with no live paths counts as complete.
bool ABCGameManager::CheckShapeComplete() const {
    Shape* s = shape.Get();
    if (!s) return false;
    for (auto& p : s->tracingPaths)
        if (TracingPath* path = p.Get(); path && !path->completed) return false;
    return true;
}

}  // namespace game
