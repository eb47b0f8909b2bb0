#include "game/tracing/Bezier.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace game {

using engine::Vec3;

namespace {
// The unit vector, or zero for a vector no longer than 0.00001.
Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0, 0, 0);
}
float SqrLength(const Vec3& v) {
    return glm::dot(v, v);
}
}  // namespace

void Bezier::Interpolate(const std::vector<Vec3>& p, float scale) {
    controlPoints.clear();
    const size_t n = p.size();
    if (n < 2) return;
    controlPoints.reserve(3 * n - 2);
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            controlPoints.push_back(p[0]);
            controlPoints.push_back(p[0] + scale * (p[1] - p[0]));
        } else if (i == n - 1) {
            controlPoints.push_back(p[n - 1] - scale * (p[n - 1] - p[n - 2]));
            controlPoints.push_back(p[n - 1]);
        } else {
            Vec3 tangent = Normalized(p[i + 1] - p[i - 1]);
            controlPoints.push_back(p[i] - scale * tangent * glm::length(p[i] - p[i - 1]));
            controlPoints.push_back(p[i]);
            controlPoints.push_back(p[i] + scale * tangent * glm::length(p[i + 1] - p[i]));
        }
    }
    curveCount = static_cast<int>((controlPoints.size() - 1) / 3);
}

void Bezier::SamplePoints(const std::vector<Vec3>& src, float minSqrDistance, float maxSqrDistance, float scale) {
    if (src.size() < 3) {
        Interpolate(src, scale);
        return;
    }
    std::vector<Vec3> kept{src[0]};
    for (size_t i = 1; i + 1 < src.size(); ++i) {
        if (SqrLength(src[i] - kept.back()) < minSqrDistance) continue;
        // Keep the last point before the gap to the next one would grow past the maximum.
        if (SqrLength(src[i + 1] - kept.back()) > maxSqrDistance) kept.push_back(src[i]);
    }
    // A last point crowding the last kept one replaces it, so the end stays where it was drawn.
    if (kept.size() > 1 && SqrLength(src.back() - kept.back()) < minSqrDistance) kept.pop_back();
    kept.push_back(src.back());
    Interpolate(kept, scale);
}

void Bezier::SetControlPoints(const std::vector<Vec3>& newPoints) {
    controlPoints = newPoints;
    curveCount = controlPoints.empty() ? 0 : static_cast<int>((controlPoints.size() - 1) / 3);
}

Vec3 Bezier::CalculateBezierPoint(int curveIndex, float t) const {
    size_t node = static_cast<size_t>(curveIndex) * 3;
    return CalculateBezierPoint(t, controlPoints[node], controlPoints[node + 1], controlPoints[node + 2],
                                controlPoints[node + 3]);
}

Vec3 Bezier::CalculateBezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

std::vector<Vec3> Bezier::GetDrawingPoints0() const {
    std::vector<Vec3> out;
    for (int c = 0; c < curveCount; ++c) {
        if (c == 0) out.push_back(CalculateBezierPoint(c, 0));
        for (int j = 1; j <= SEGMENTS_PER_CURVE; ++j)
            out.push_back(CalculateBezierPoint(c, static_cast<float>(j) / SEGMENTS_PER_CURVE));
    }
    return out;
}

std::vector<Vec3> Bezier::GetDrawingPoints1() const {
    std::vector<Vec3> out;
    for (size_t i = 0; i + 3 < controlPoints.size(); i += 3) {
        const Vec3 &p0 = controlPoints[i], &p1 = controlPoints[i + 1], &p2 = controlPoints[i + 2],
                   &p3 = controlPoints[i + 3];
        if (i == 0) out.push_back(CalculateBezierPoint(0, p0, p1, p2, p3));
        for (int j = 1; j <= SEGMENTS_PER_CURVE; ++j)
            out.push_back(CalculateBezierPoint(static_cast<float>(j) / SEGMENTS_PER_CURVE, p0, p1, p2, p3));
    }
    return out;
}

std::vector<Vec3> Bezier::GetDrawingPoints2() const {
    std::vector<Vec3> out;
    for (int c = 0; c < curveCount; ++c) {
        std::vector<Vec3> seg = FindDrawingPoints(c);
        // Each later segment starts where the previous one ended.
        out.insert(out.end(), seg.begin() + (c == 0 ? 0 : 1), seg.end());
    }
    return out;
}

std::vector<Vec3> Bezier::FindDrawingPoints(int curveIndex) const {
    std::vector<Vec3> points{CalculateBezierPoint(curveIndex, 0), CalculateBezierPoint(curveIndex, 1)};
    FindDrawingPoints(curveIndex, 0, 1, points, 1);
    return points;
}

int Bezier::FindDrawingPoints(int curveIndex, float t0, float t1, std::vector<Vec3>& pointList,
                              int insertionIndex) const {
    Vec3 left = CalculateBezierPoint(curveIndex, t0);
    Vec3 right = CalculateBezierPoint(curveIndex, t1);
    if (SqrLength(left - right) < MINIMUM_SQR_DISTANCE) return 0;
    float tMid = (t0 + t1) / 2;
    Vec3 mid = CalculateBezierPoint(curveIndex, tMid);
    Vec3 leftDirection = Normalized(left - mid);
    Vec3 rightDirection = Normalized(right - mid);
    // Split where it bends, and always once at the middle of a segment.
    if (glm::dot(leftDirection, rightDirection) > DIVISION_THRESHOLD || std::fabs(tMid - 0.5f) < 0.0001f) {
        int added = FindDrawingPoints(curveIndex, t0, tMid, pointList, insertionIndex);
        pointList.insert(pointList.begin() + insertionIndex + added, mid);
        ++added;
        added += FindDrawingPoints(curveIndex, tMid, t1, pointList, insertionIndex + added);
        return added;
    }
    return 0;
}

}  // namespace game
