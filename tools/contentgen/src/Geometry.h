#pragma once
// The tracing geometry the game runs, so the pipeline can compute fill settings that a finger
// following the guide points is sure to complete: the guide curve's smoothing and centroid, the
// radial and linear fill amounts (the game's own tracing maths, game/tracing/math), and a
// frame-by-frame trace of one stroke.
#include <glm/vec2.hpp>
#include <vector>

namespace contentgen {

using Vec2 = glm::vec2;

// The guide curve's polyline: raw points for 1 or 2 guide points, else the adaptive samples of
// the Bezier chain through them (tangent scale `smoothness`).
std::vector<Vec2> GuidePolyline(const std::vector<Vec2>& points, float smoothness = 0.3f);
// Mean of the polyline's points: the point a radial fill turns around.
Vec2 GuideCentroid(const std::vector<Vec2>& points, float smoothness = 0.3f);

// Origins of a 360-degree radial fill.
enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// The radial fill's angle in degrees (0..360) for a pointer at `p` around `centre`.
float RadialAngle(Vec2 p, Vec2 centre, bool clockwise, RadialOrigin origin);
// The linear fill amount: distance from `start` to `p` clamped into the box of start and end,
// over the distance from start to end (1 when they coincide, as in the game).
float LinearAmount(Vec2 p, Vec2 start, Vec2 end);

enum class FillMethod { Radial = 0, Linear = 1, Point = 2 };

struct FillSettings {
    FillMethod method = FillMethod::Radial;
    RadialOrigin origin = RadialOrigin::Bottom;
    bool clockwise = true;
    float completeOffset = 0.85f;
};

struct TraceResult {
    bool completed = false;
    int completedAtPoint = -1;  // guide points passed when it completed
    float completedAtArc = 0;   // distance travelled by the finger when it completed
    float finalFill = 0;        // fill once the finger rests on the last guide point
    float maxFillBeforePenultimate = 0;
};

// One frame of a finger trace: where the finger is, how far it has come, the fill it shows.
struct TraceFrame {
    Vec2 finger{0};
    float arc = 0;
    float fill = 0;
    int traced = 0;
};

// The frames of a finger moving along `path` in straight steps of `step` units and then resting
// at its end, with the game's per-frame selection, fill and quarter restriction in FILL mode.
std::vector<TraceFrame> TraceFill(const std::vector<Vec2>& guidePoints, const std::vector<Vec2>& path, Vec2 centroid,
                                  const FillSettings& fill, float pointRadius, float step);

// Moves a finger along `path` (straight steps of `step` units, then rests at its end) and runs
// the game's per-frame selection, fill, quarter restriction and completion test in FILL mode.
// A guide point counts when the finger comes within `pointRadius` of it, in order.
TraceResult SimulateFillTrace(const std::vector<Vec2>& guidePoints, const std::vector<Vec2>& path, Vec2 centroid,
                              const FillSettings& fill, float pointRadius, float step = 0.02f);

// Signed angle in degrees swept around `centre` along the polyline (counter-clockwise positive).
float SweptAngle(const std::vector<Vec2>& polyline, Vec2 centre);
float PolylineLength(const std::vector<Vec2>& polyline);
float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& polyline);

}  // namespace contentgen
