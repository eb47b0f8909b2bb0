#include "game/tracing/Bezier.h"

#include <glm/geometric.hpp>

#include "game/tracing/math/TracingMath.h"

namespace game {

using engine::Vec3;

namespace {
float SqrLength(const Vec3& v) {
    return glm::dot(v, v);
}
}  // namespace

void Bezier::Interpolate(const std::vector<Vec3>& p, float scale) {
    if (p.size() < 2) {
        // No segment left: a count kept from a longer stroke would read past the empty chain.
        controlPoints.clear();
        curveCount = 0;
        return;
    }
    controlPoints = tracing_math::BezierControlPoints(p, scale);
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
    return tracing_math::BezierPoint(t, p0, p1, p2, p3);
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
    return tracing_math::BezierDrawingPoints(controlPoints, curveIndex);
}

}  // namespace game
