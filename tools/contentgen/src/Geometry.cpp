#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace contentgen {

namespace {

constexpr float kRadToDeg = 57.29578f;

// The Bezier chain: p0, c0, c1, p1, c2, c3, p2...
std::vector<Vec2> Interpolate(const std::vector<Vec2>& p, float scale) {
    std::vector<Vec2> cps;
    const size_t n = p.size();
    if (n < 2) return cps;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) {
            cps.push_back(p[0]);
            cps.push_back(p[0] + scale * (p[1] - p[0]));
        } else if (i == n - 1) {
            cps.push_back(p[n - 1] - scale * (p[n - 1] - p[n - 2]));
            cps.push_back(p[n - 1]);
        } else {
            Vec2 d = p[i + 1] - p[i - 1];
            Vec2 tangent = glm::length(d) > 0.00001f ? glm::normalize(d) : Vec2(0);
            cps.push_back(p[i] - scale * tangent * glm::length(p[i] - p[i - 1]));
            cps.push_back(p[i]);
            cps.push_back(p[i] + scale * tangent * glm::length(p[i + 1] - p[i]));
        }
    }
    return cps;
}

Vec2 BezierPoint(const std::vector<Vec2>& cps, int curve, float t) {
    const Vec2 &p0 = cps[curve * 3], &p1 = cps[curve * 3 + 1], &p2 = cps[curve * 3 + 2], &p3 = cps[curve * 3 + 3];
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vec2 UnitOrZero(Vec2 v) {
    return glm::length(v) < 0.00001f ? Vec2(0) : glm::normalize(v);
}

int FindDrawingPoints(const std::vector<Vec2>& cps, int curve, float t0, float t1, std::vector<Vec2>& out, size_t at) {
    const Vec2 left = BezierPoint(cps, curve, t0), right = BezierPoint(cps, curve, t1);
    const Vec2 d = left - right;
    if (glm::dot(d, d) < 0.01f) return 0;
    const float tMid = (t0 + t1) / 2;
    const Vec2 mid = BezierPoint(cps, curve, tMid);
    const Vec2 a = UnitOrZero(left - mid), b = UnitOrZero(right - mid);
    if (glm::dot(a, b) > -0.99f || std::abs(tMid - 0.5f) < 0.0001f) {
        int count = FindDrawingPoints(cps, curve, t0, tMid, out, at);
        out.insert(out.begin() + long(at + count), mid);
        count += 1;
        count += FindDrawingPoints(cps, curve, tMid, t1, out, at + count);
        return count;
    }
    return 0;
}

}  // namespace

std::vector<Vec2> GuidePolyline(const std::vector<Vec2>& points, float smoothness) {
    if (points.size() < 3) return points;
    const std::vector<Vec2> cps = Interpolate(points, smoothness);
    const int curves = int(cps.size() - 1) / 3;
    std::vector<Vec2> out;
    for (int c = 0; c < curves; ++c) {
        std::vector<Vec2> seg{BezierPoint(cps, c, 0), BezierPoint(cps, c, 1)};
        FindDrawingPoints(cps, c, 0, 1, seg, 1);
        out.insert(out.end(), seg.begin() + (c == 0 ? 0 : 1), seg.end());
    }
    return out;
}

Vec2 GuideCentroid(const std::vector<Vec2>& points, float smoothness) {
    const std::vector<Vec2> poly = GuidePolyline(points, smoothness);
    Vec2 sum(0);
    for (Vec2 p : poly) sum += p;
    return poly.empty() ? Vec2(0) : sum / float(poly.size());
}

float RadialAngle(Vec2 p, Vec2 centre, bool clockwise, RadialOrigin origin) {
    const float sign = clockwise ? 1.f : -1.f;
    float offset = 0;
    switch (origin) {
        case RadialOrigin::Bottom:
            offset = 0;
            break;
        case RadialOrigin::Right:
            offset = sign * 90;
            break;
        case RadialOrigin::Top:
            offset = -180;
            break;
        case RadialOrigin::Left:
            offset = sign * -90;
            break;
    }
    const Vec2 dir = p - centre;
    float a = std::atan2(-dir.x * sign, -dir.y) * kRadToDeg + offset;
    if (a < 0) a += 360;
    return std::clamp(a, 0.f, 360.f);
}

float LinearAmount(Vec2 p, Vec2 s, Vec2 e) {
    const Vec2 c(std::clamp(p.x, std::min(s.x, e.x), std::max(s.x, e.x)),
                 std::clamp(p.y, std::min(s.y, e.y), std::max(s.y, e.y)));
    const float total = glm::length(e - s);
    return total > 0 ? glm::length(c - s) / total : 0.f;
}

std::vector<TraceFrame> TraceFill(const std::vector<Vec2>& guide, const std::vector<Vec2>& path, Vec2 centroid,
                                  const FillSettings& fill, float pointRadius, float step) {
    std::vector<TraceFrame> frames;
    if (guide.empty() || path.empty()) return frames;
    frames.push_back({path[0], 0, 0, 0});
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], b = path[i];
        const float len = glm::length(b - a);
        const int n = std::max(1, int(std::ceil(len / step)));
        for (int k = 1; k <= n; ++k)
            frames.push_back({a + (b - a) * (float(k) / n), frames.back().arc + len / n, 0, 0});
    }
    for (int k = 0; k < 5; ++k) frames.push_back(frames.back());

    const int count = int(guide.size());
    int traced = 0;
    float targetQuarter = 90;
    float fillAmount = 0;
    for (TraceFrame& f : frames) {
        const Vec2 p = f.finger;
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
                if (a < 0 || a > targetQuarter) {
                    fillAmount = 0;
                    break;
                }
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
        if (f.traced < count - 1) r.maxFillBeforePenultimate = std::max(r.maxFillBeforePenultimate, f.fill);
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
    if (poly.empty()) return 1e9f;
    float best = glm::length(p - poly[0]);
    for (size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a = poly[i - 1], b = poly[i], ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
}

}  // namespace contentgen
