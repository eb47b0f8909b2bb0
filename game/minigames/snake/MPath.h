#pragma once
// A smooth curve as a chain of cubic bezier segments sharing their end points: anchors at
// indices 0, 3, 6, ..., two control points between consecutive anchors. A valid path holds
// 3k + 1 points for k >= 1 segments. Plain data, saved with its owner as `points`.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace game {

class MPath {
public:
    std::vector<engine::Vec2> points;

    MPath() = default;
    // One segment around `center`: from center - (1, 0) to center + (1, 0).
    explicit MPath(engine::Vec2 center);

    int PointsCount() const { return int(points.size()); }
    // (number of points - 4) / 3 + 1, truncated towards zero.
    int SegmentsCount() const { return (PointsCount() - 4) / 3 + 1; }
    // Segments whose four points all exist (SegmentsCount of a valid path).
    int CompleteSegments() const { return points.size() >= 4 ? int(points.size() - 1) / 3 : 0; }
    const engine::Vec2& operator[](int index) const { return points.at(size_t(index)); }

    // Appends a segment ending at `anchorPos`, its first control the mirror of the control
    // before the last anchor (smooth there), its second halfway to `anchorPos`.
    void AddSegment(engine::Vec2 anchorPos);
    // Points 3i .. 3i + 3; throws std::out_of_range for a segment that is not there.
    std::array<engine::Vec2, 4> GetPointsInSegment(int i) const;
    // Points `spacing` apart along the curve, from the first anchor on; the distance runs on
    // across segment borders, and the last anchor comes only when it falls on the spacing.
    // `resolution` sets how finely each segment is sampled (10 samples per unit at 1). An
    // empty path gives none; a spacing that is not above 0 throws std::invalid_argument.
    std::vector<engine::Vec2> CalculateEvenlySpacedPoints(float spacing, float resolution = 1) const;
    // Where each of those points lies: its segment and bezier parameter.
    struct Place {
        int segment = 0;
        float t = 0;
    };
    std::vector<Place> LocateEvenlySpacedPoints(float spacing, float resolution = 1) const;
    // The unit direction of travel at each point (from its neighbours; zero where they
    // coincide, and for a lone point, which has no direction).
    static std::vector<engine::Vec2> CalculateRotationsOfEvenlySpacedPoints(const std::vector<engine::Vec2>& points);
    // Moves point `i`, keeping the curve smooth: an anchor carries its controls along; a
    // control turns the opposite control (same distance) onto the line through its anchor.
    // Throws std::out_of_range for an index that is not there.
    void MovePoint(int i, engine::Vec2 pos);

private:
    void Walk(float spacing, float resolution, std::vector<engine::Vec2>* out, std::vector<Place>* places) const;
};

}  // namespace game
