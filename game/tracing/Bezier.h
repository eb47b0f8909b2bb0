#pragma once
// A chain of cubic Bezier segments through a row of points, sampled adaptively: densely where
// it bends, sparsely where it is straight. Plain object; not thread-safe (main thread only).
#include <vector>

#include "engine/core/Math.h"
#include "game/tracing/math/TracingMath.h"

namespace game {

class Bezier {
public:
    static constexpr int SEGMENTS_PER_CURVE = 10;  // samples per segment, uniform samplers
    static constexpr float MINIMUM_SQR_DISTANCE = tracing_math::kMinimumSqrDistance;  // adaptive sampling stops
    static constexpr float DIVISION_THRESHOLD = tracing_math::kDivisionThreshold;     // cosine of the bend test

    // p0, c0, c1, p1, c2, c3, p2, ...: segment k uses 3k .. 3k+3.
    std::vector<engine::Vec3> controlPoints;
    int curveCount = 0;

    // Control points through `segmentPoints` (tangents scaled by `scale`); with fewer than two
    // points the control points are cleared and curveCount keeps its value.
    void Interpolate(const std::vector<engine::Vec3>& segmentPoints, float scale);
    // Thins a raw point list (kept points between sqrt(minSqrDistance) and sqrt(maxSqrDistance)
    // apart where the source allows, first and last always kept), then interpolates it.
    void SamplePoints(const std::vector<engine::Vec3>& sourcePoints, float minSqrDistance, float maxSqrDistance,
                      float scale);
    void SetControlPoints(const std::vector<engine::Vec3>& newPoints);
    const std::vector<engine::Vec3>& GetControlPoints() const { return controlPoints; }

    engine::Vec3 CalculateBezierPoint(int curveIndex, float t) const;
    static engine::Vec3 CalculateBezierPoint(float t, const engine::Vec3& p0, const engine::Vec3& p1,
                                             const engine::Vec3& p2, const engine::Vec3& p3);

    // Uniform samples: t = 0 once, then j / SEGMENTS_PER_CURVE for j = 1..10 per segment.
    std::vector<engine::Vec3> GetDrawingPoints0() const;
    // The same sampling, walking the control points three at a time.
    std::vector<engine::Vec3> GetDrawingPoints1() const;
    // Adaptive polyline over every segment; empty when there is no segment.
    std::vector<engine::Vec3> GetDrawingPoints2() const;
    // Adaptive polyline of one segment, from its start to its end.
    std::vector<engine::Vec3> FindDrawingPoints(int curveIndex) const;
};

}  // namespace game
