/*
 * Turns guide points into a smooth polyline and plays a finger along a path frame by frame to see
 * how a fill would grow. TraceFill first lays out all finger positions and then walks them in
 * order, carrying the traced count and the radial limit from frame to frame. SimulateFillTrace
 * condenses those frames into one result. The curve and fill formulas come from the game's tracing
 * maths, while the remaining helpers measure angle, length and distance on plain polylines.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "game/tracing/math/TracingMath.h"

namespace contentgen {

namespace {

constexpr float kRadToDeg = 57.29578f;

std::vector<tracing_math::Vec3> To3(const std::vector<Vec2>& points) {
    std::vector<tracing_math::Vec3> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.emplace_back(p.x, p.y, 0.0f);
    return out;
}

}  // namespace

std::vector<Vec2> GuidePolyline(const std::vector<Vec2>& points, float smoothness) {
    if (points.size() < 3) return points;
    const std::vector<tracing_math::Vec3> cps = tracing_math::BezierControlPoints(To3(points), smoothness);
    // A chain of n cubic curves has 3n + 1 control points, since neighbours share an end: 4 points
    // make one curve, 7 make two.
    const int curves = int(cps.size() - 1) / 3;
    std::vector<Vec2> out;
    for (int c = 0; c < curves; ++c) {
        const std::vector<tracing_math::Vec3> seg = tracing_math::BezierDrawingPoints(cps, c);
        // Later curves skip their first sample, which repeats the previous curve's last one. A
        // duplicate would also pull the centroid towards the joins.
        for (size_t i = c == 0 ? 0 : 1; i < seg.size(); ++i) out.emplace_back(seg[i].x, seg[i].y);
    }
    return out;
}

Vec2 GuideCentroid(const std::vector<Vec2>& points, float smoothness) {
    const std::vector<Vec2> poly = GuidePolyline(points, smoothness);
    Vec2 sum(0);
    for (Vec2 p : poly) sum += p;
    // Every sample weighs the same whatever the spacing, so densely sampled bends pull the centre
    // towards them. This is not the centroid by length.
    return poly.empty() ? Vec2(0) : sum / float(poly.size());
}

float RadialAngle(Vec2 p, Vec2 centre, bool clockwise, RadialOrigin origin) {
    // The enumerator's number is passed on as it is, so RadialOrigin's values must stay in step
    // with what the tracing maths expects.
    const float offset =
        tracing_math::RadialAngleOffset(tracing_math::RadialKind::Whole, static_cast<int>(origin), clockwise);
    return tracing_math::RadialAngle(p, centre, clockwise, offset);
}

float LinearAmount(Vec2 p, Vec2 s, Vec2 e) {
    return tracing_math::LinearAmount(p, s, e);
}

std::vector<TraceFrame> TraceFill(const std::vector<Vec2>& guide, const std::vector<Vec2>& path, Vec2 centroid,
                                  const FillSettings& fill, float pointRadius, float step) {
    std::vector<TraceFrame> frames;
    if (guide.empty() || path.empty()) return frames;
    frames.push_back({path[0], 0, 0, 0});
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], b = path[i];
        const float len = glm::length(b - a);
        // Each stretch is cut into equal steps no longer than step, which must be above zero:
        // length 0.05 with step 0.02 gives 3 steps of about 0.0167. Repeated path points still
        // give one frame.
        const int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k)
            frames.push_back({a + (b - a) * (float(k) / n), frames.back().arc + len / n, 0, 0});
    }
    // At most one guide point is counted per frame, so the resting frames let the finger pick up
    // points still within reach at the end.
    for (int k = 0; k < 5; ++k) frames.push_back(frames.back());

    const int count = int(guide.size());
    int traced = 0;
    float targetQuarter = 90;
    float fillAmount = 0;
    for (TraceFrame& f : frames) {
        const Vec2 p = f.finger;
        // Only the next guide point in order is tested; touching a later one early has no effect.
        if (traced < count && glm::length(p - guide[traced]) <= pointRadius) ++traced;
        f.traced = traced;
        if (traced == 0) continue;  // not selected until the first guide point is touched
        switch (fill.method) {
            case FillMethod::Point:
                fillAmount = 1;
                break;
            case FillMethod::Linear:
                fillAmount = LinearAmount(p, guide.front(), guide.back());
                break;
            case FillMethod::Radial: {
                const float a = RadialAngle(p, centroid, fill.clockwise, fill.origin);
                // The angle may not run ahead of the current limit. A finger just on the wrong
                // side of the origin reads near 350, beyond the first limit of 90, and shows an
                // empty fill instead of an almost full one. The limit itself stays as it was.
                if (a < 0 || a > targetQuarter) {
                    fillAmount = 0;
                    break;
                }
                // Passing half the limit opens the next quarter: 50 raises 90 to 180, 100 raises
                // it to 270, 140 to 360, where the clamp holds it. Falling back below 45 closes it
                // to 90 again.
                if (a >= targetQuarter * 0.5f)
                    targetQuarter += 90;
                else if (a < 45)
                    targetQuarter = 90;
                targetQuarter = std::clamp(targetQuarter, 90.f, 360.f);
                fillAmount = std::abs(a / 360.f);
                break;
            }
        }
        f.fill = fillAmount;
    }
    return frames;
}

TraceResult SimulateFillTrace(const std::vector<Vec2>& guide, const std::vector<Vec2>& path, Vec2 centroid,
                              const FillSettings& fill, float pointRadius, float step) {
    TraceResult r;
    const std::vector<TraceFrame> frames = TraceFill(guide, path, centroid, fill, pointRadius, step);
    const int count = int(guide.size());
    for (const TraceFrame& f : frames) {
        // Records the highest fill shown while at least two guide points are still untouched.
        if (f.traced < count - 1) r.maxFillBeforePenultimate = std::max(r.maxFillBeforePenultimate, f.fill);
        // Completion needs both all points and enough fill, and only the first such frame is kept.
        // With an offset of 0.85 a radial fill must reach 306 degrees.
        if (!r.completed && f.traced == count && f.fill >= fill.completeOffset) {
            r.completed = true;
            r.completedAtPoint = f.traced;
            r.completedAtArc = f.arc;
        }
    }
    r.finalFill = frames.empty() ? 0 : frames.back().fill;
    return r;
}

float SweptAngle(const std::vector<Vec2>& poly, Vec2 c) {
    float total = 0;
    for (size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a = poly[i - 1] - c, b = poly[i] - c;
        // Cross and dot product give each segment's signed turn between -180 and 180. Adding the
        // turns avoids a jump at the full circle, so two rounds give 720, provided no single
        // segment turns by half a circle or more.
        total += std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)) * kRadToDeg;
    }
    return total;
}

float PolylineLength(const std::vector<Vec2>& poly) {
    float total = 0;
    for (size_t i = 1; i < poly.size(); ++i) total += glm::length(poly[i] - poly[i - 1]);
    return total;
}

float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& poly) {
    // With no points the result is a huge distance, so a caller looking for a near line treats it
    // as far away.
    if (poly.empty()) return 1e9f;
    float best = glm::length(p - poly[0]);
    for (size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a = poly[i - 1], b = poly[i], ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Clamping keeps the nearest point on the segment: from (2, 1) to the segment (0, 0)-(1,
        // 0), t is cut from 2 to 1. A zero-length segment uses its start.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
}

}  // namespace contentgen
