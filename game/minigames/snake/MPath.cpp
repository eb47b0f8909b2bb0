/*
 * Keeps a chain of cubic segments in one flat point list, and grows it, reshapes it and samples it
 * at equal distances. Neighbouring segments share an anchor, so segment i starts at index 3i and a
 * new one adds three points. Walk does the sampling for both public queries, filling positions or
 * places from the same steps, so their results match entry by entry for the same spacing and
 * resolution.
 */
#include "game/minigames/snake/MPath.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <string>

#include "game/minigames/snake/MBezier.h"

namespace game {
namespace {

engine::Vec2 Normalized(engine::Vec2 v) {
    const float length = glm::length(v);
    // Coinciding points give a zero direction here instead of a division by zero.
    return length > 0.00001f ? v / length : engine::Vec2{0, 0};
}

engine::Vec3 Lift(engine::Vec2 p) {
    return {p.x, p.y, 0};
}

}  // namespace

MPath::MPath(engine::Vec2 center)
    : points{center + engine::Vec2{-1, 0}, center + engine::Vec2{-0.5f, 0.5f}, center + engine::Vec2{0.5f, -0.5f},
             center + engine::Vec2{1, 0}} {}

void MPath::AddSegment(engine::Vec2 anchorPos) {
    if (points.size() < 2) throw std::out_of_range("MPath.AddSegment: a path needs two points to go on from");
    const engine::Vec2 last = points.back();
    const engine::Vec2 beforeLast = points[points.size() - 2];
    // From a control at (0.5, -0.5) and an anchor at (1, 0) the mirrored control is (1.5, 0.5), so
    // the curve leaves the joint the way it came in.
    const engine::Vec2 c1 = last + (last - beforeLast);
    points.push_back(c1);
    points.push_back((c1 + anchorPos) * 0.5f);
    points.push_back(anchorPos);
}

std::array<engine::Vec2, 4> MPath::GetPointsInSegment(int i) const {
    if (i < 0 || i >= CompleteSegments())
        throw std::out_of_range("MPath: no segment " + std::to_string(i) + " in a path of " +
                                std::to_string(points.size()) + " points");
    const size_t k = size_t(i) * 3;
    return {points[k], points[k + 1], points[k + 2], points[k + 3]};
}

void MPath::Walk(float spacing, float resolution, std::vector<engine::Vec2>* out, std::vector<Place>* places) const {
    // The negated test also catches NaN. A spacing of 0 would keep the inner while loop running
    // for ever.
    if (!(spacing > 0) || !std::isfinite(spacing))
        throw std::invalid_argument("MPath: the spacing must be above 0, not " + std::to_string(spacing));
    if (points.empty()) return;
    engine::Vec2 previous = points[0];
    float previousT = 0;
    float carried = 0;
    if (out) out->push_back(previous);
    if (places) places->push_back({0, 0});
    // Only whole segments: a damaged point list is read no further than it goes.
    const int segments = std::min(SegmentsCount(), CompleteSegments());
    // Two stored points make SegmentsCount -2 / 3 + 1 = 1 but CompleteSegments 0, so taking the
    // smaller skips the loop.
    for (int i = 0; i < segments; ++i) {
        const auto p = GetPointsInSegment(i);
        const float net = glm::length(p[0] - p[1]) + glm::length(p[1] - p[2]) + glm::length(p[2] - p[3]);
        const float chord = glm::length(p[0] - p[3]);
        // The curve's length lies between the chord and the control polygon, and this estimate
        // leans high. The default path has chord 2 and net 2.83, so about 3.41, which gives 35
        // divisions at resolution 1.
        const float estimate = chord + net / 2;
        // At least one division, so a degenerate segment or a bad resolution cannot stall.
        const int divisions = std::max(1, int(std::ceil(estimate * resolution * 10)));
        const float step = 1.f / float(divisions);
        // The parameter starts again in each segment; previous and carried do not, which keeps the
        // spacing across joints.
        previousT = 0;
        for (float t = 0; t <= 1;) {
            // Stepping before sampling lets the last t pass 1. CubicLerp then stays on the end
            // anchor, and sampleT is clamped to agree with it.
            t += step;
            const engine::Vec2 point =
                engine::Vec2(MBezier::CubicLerp(Lift(p[0]), Lift(p[1]), Lift(p[2]), Lift(p[3]), t));
            const float sampleT = std::min(t, 1.f);
            const float span = glm::length(previous - point);
            const float fromT = previousT;
            carried += span;
            // One span may hold several points, hence a loop. With spacing 1, carried 0.9 and a
            // span of 0.3, the overshoot is 0.2: the point goes 0.2 back from the sample and 0.2
            // stays carried.
            while (carried >= spacing) {
                const float overshoot = carried - spacing;
                const engine::Vec2 added = point + Normalized(previous - point) * overshoot;
                if (out) out->push_back(added);
                // The parameter in proportion along this sample's span.
                const float back = span > 0 ? std::min(overshoot / span, 1.f) : 0;
                // The overshoot is taken against the whole span because fromT belongs to its
                // start: 0.2 of 0.3 goes two thirds of the way back to fromT.
                const float addedT = sampleT - (sampleT - fromT) * back;
                if (places) places->push_back({i, addedT});
                carried = overshoot;
                previous = added;
            }
            previous = point;
            previousT = sampleT;
        }
    }
}

std::vector<engine::Vec2> MPath::CalculateEvenlySpacedPoints(float spacing, float resolution) const {
    std::vector<engine::Vec2> out;
    Walk(spacing, resolution, &out, nullptr);
    return out;
}

std::vector<MPath::Place> MPath::LocateEvenlySpacedPoints(float spacing, float resolution) const {
    std::vector<Place> places;
    Walk(spacing, resolution, nullptr, &places);
    return places;
}

std::vector<engine::Vec2> MPath::CalculateRotationsOfEvenlySpacedPoints(const std::vector<engine::Vec2>& points) {
    const size_t n = points.size();
    std::vector<engine::Vec2> directions(n, engine::Vec2{0, 0});
    if (n < 2) return directions;  // a lone point has no direction
    for (size_t i = 0; i < n; ++i) {
        // An inner point takes the line between its neighbours, so the corner of (0, 0), (1, 0),
        // (1, 1) points diagonally; an end has only one neighbour to use.
        const engine::Vec2 d = i == 0       ? points[1] - points[0]
                               : i == n - 1 ? points[n - 1] - points[n - 2]
                                            : points[i + 1] - points[i - 1];
        directions[i] = Normalized(d);
    }
    return directions;
}

void MPath::MovePoint(int i, engine::Vec2 pos) {
    const int n = PointsCount();
    if (i < 0 || i >= n)
        throw std::out_of_range("MPath.MovePoint: no point " + std::to_string(i) + " in a path of " +
                                std::to_string(n) + " points");
    const engine::Vec2 old = points[size_t(i)];
    points[size_t(i)] = pos;
    auto exists = [n](int k) { return k >= 0 && k < n; };
    if (i % 3 == 0) {
        const engine::Vec2 delta = pos - old;
        if (exists(i + 1)) points[size_t(i + 1)] += delta;
        if (exists(i - 1)) points[size_t(i - 1)] += delta;
        return;
    }
    // Controls 2 and 4 both belong to anchor 3, one on each side, so moving either turns the
    // other.
    const bool beforeAnchor = (i + 1) % 3 == 0;
    const int anchor = beforeAnchor ? i + 1 : i - 1;
    const int opposite = beforeAnchor ? i + 2 : i - 2;
    // A control at the path's end has no partner: index 1 would look for index -1.
    if (!exists(opposite) || !exists(anchor)) return;
    const engine::Vec2 a = points[size_t(anchor)];
    const float dist = glm::length(a - points[size_t(opposite)]);
    // With the anchor at (0, 0), a control moved to (-1, 0) sends an opposite control 2 away to
    // (2, 0).
    points[size_t(opposite)] = a + Normalized(a - pos) * dist;
}

}  // namespace game
