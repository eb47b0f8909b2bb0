/*
 * Turns guide points into a smooth curve and pointer positions into fill amounts, without keeping
 * any state. BezierControlPoints builds the chain that BezierDrawingPoints then samples one
 * segment at a time, halving it recursively. For radial fills, RadialAngleOffset supplies the
 * offset that RadialAngle adds to the measured angle.
 */
#include "game/tracing/math/TracingMath.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace tracing_math {

namespace {

constexpr float kRadToDeg = 57.29578f;

// The unit vector, or zero for a vector no longer than 0.00001.
Vec3 Normalized(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0, 0, 0);
}

float SqrLength(const Vec3& v) {
    return glm::dot(v, v);
}

Vec3 SegmentPoint(const std::vector<Vec3>& cps, int curve, float t) {
    // Neighbouring segments share a node, hence the step of 3. The caller must keep 3 * curve + 3
    // inside cps, as nothing checks it here.
    const size_t node = static_cast<size_t>(curve) * 3;
    return BezierPoint(t, cps[node], cps[node + 1], cps[node + 2], cps[node + 3]);
}

// Inserts the samples strictly between t0 and t1 at `at`; the number inserted.
int InsertDrawingPoints(const std::vector<Vec3>& cps, int curve, float t0, float t1, std::vector<Vec3>& out, int at) {
    const Vec3 left = SegmentPoint(cps, curve, t0);
    const Vec3 right = SegmentPoint(cps, curve, t1);
    // Ends the recursion once the ends are closer than 0.1, the root of 0.01.
    if (SqrLength(left - right) < kMinimumSqrDistance) return 0;
    const float tMid = (t0 + t1) / 2;
    // On a straight piece the directions from mid to both ends are opposite and their dot product
    // is -1; a bend of more than about 8 degrees lifts it above -0.99. The forced split at 0.5
    // catches an S shape whose middle lies on the straight line between its ends.
    const Vec3 mid = SegmentPoint(cps, curve, tMid);
    // Split where it bends, and always once at the middle of a segment.
    if (glm::dot(Normalized(left - mid), Normalized(right - mid)) > kDivisionThreshold ||
        std::fabs(tMid - 0.5f) < 0.0001f) {
        // The left half goes in first, so mid and the right half must shift by the number added to
        // stay in curve order.
        int added = InsertDrawingPoints(cps, curve, t0, tMid, out, at);
        out.insert(out.begin() + at + added, mid);
        ++added;
        added += InsertDrawingPoints(cps, curve, tMid, t1, out, at + added);
        return added;
    }
    return 0;
}

}  // namespace

std::vector<Vec3> BezierControlPoints(const std::vector<Vec3>& p, float scale) {
    std::vector<Vec3> cps;
    const size_t n = p.size();
    if (n < 2) return cps;
    cps.reserve(3 * n - 2);
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            cps.push_back(p[0]);
            cps.push_back(p[0] + scale * (p[1] - p[0]));
        } else if (i == n - 1) {
            cps.push_back(p[n - 1] - scale * (p[n - 1] - p[n - 2]));
            cps.push_back(p[n - 1]);
        } else {
            // Inner handles run parallel to the line between both neighbours. For (0,0), (1,0),
            // (1,1) and scale 0.3 the middle handles are about (0.79,-0.21) and (1.21,0.21).
            const Vec3 tangent = Normalized(p[i + 1] - p[i - 1]);
            cps.push_back(p[i] - scale * tangent * glm::length(p[i] - p[i - 1]));
            cps.push_back(p[i]);
            cps.push_back(p[i] + scale * tangent * glm::length(p[i + 1] - p[i]));
        }
    }
    return cps;
}

Vec3 BezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

std::vector<Vec3> BezierDrawingPoints(const std::vector<Vec3>& cps, int curve) {
    std::vector<Vec3> points{SegmentPoint(cps, curve, 0), SegmentPoint(cps, curve, 1)};
    InsertDrawingPoints(cps, curve, 0, 1, points, 1);
    return points;
}

float RadialAngleOffset(RadialKind kind, int origin, bool clockwise) {
    // The offset makes the starting side read 0. Whole, clockwise, origin 1: a pointer at the
    // right measures -90, and adding 90 gives 0.
    const float sign = clockwise ? 1.0f : -1.0f;
    if (kind == RadialKind::Quarter) {
        switch (origin) {
            case 0:
                return clockwise ? -90.0f : 0.0f;
            case 1:
                return clockwise ? -180.0f : 90.0f;
            case 2:
                return clockwise ? 90.0f : -180.0f;
            case 3:
                return clockwise ? 0.0f : -90.0f;
            default:
                return 0;
        }
    }
    switch (origin) {
        case 0:
            return 0;
        case 1:
            return sign * 90.0f;
        case 2:
            return -180.0f;
        case 3:
            return sign * -90.0f;
        default:
            return 0;
    }
}

float RadialAngle(Vec2 pointer, Vec2 centre, bool clockwise, float offset) {
    const float sign = clockwise ? 1.0f : -1.0f;
    const Vec2 d = pointer - centre;
    // Zero points straight down and, clockwise, left is 90. Offsets lie in -180..90, so the sum is
    // never below about -360 and one added turn is enough; the clamp absorbs rounding.
    float a = std::atan2(-d.x * sign, -d.y) * kRadToDeg + offset;
    if (a < 0) a += 360;
    return std::clamp(a, 0.0f, 360.0f);
}

float LinearAmount(Vec2 pointer, Vec2 start, Vec2 end) {
    // Clamping keeps the amount within 0..1, as the end is the box's farthest corner from the
    // start. From (0,0) to (3,4), a pointer at (3,0) gives 3 / 5 = 0.6.
    const Vec2 c(std::clamp(pointer.x, std::min(start.x, end.x), std::max(start.x, end.x)),
                 std::clamp(pointer.y, std::min(start.y, end.y), std::max(start.y, end.y)));
    const float length = glm::length(end - start);
    return length > 0 ? glm::length(c - start) / length : 1.0f;
}

}  // namespace tracing_math
