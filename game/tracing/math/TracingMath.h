#pragma once
// The tracing rules as plain maths: the guide curve's Bezier chain and its adaptive samples, the
// radial fill's angle and offset, and the linear fill's amount. The game's tracing and the
// content pipeline both link this one library (it needs glm only), so the pipeline proves every
// fill setting against the code a child's finger runs.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace tracing_math {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;

// Adaptive sampling stops below this squared distance between neighbours.
inline constexpr float kMinimumSqrDistance = 0.01f;
// Cosine of the bend test: a sample splits where its two sides turn by less than this.
inline constexpr float kDivisionThreshold = -0.99f;

// Control points p0, c0, c1, p1, c2, c3, p2 ... of the chain through `points`, tangents scaled by
// `scale`; segment k uses 3k .. 3k+3. Empty for fewer than two points.
std::vector<Vec3> BezierControlPoints(const std::vector<Vec3>& points, float scale);
Vec3 BezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Segment `curve` of the chain sampled densely where it bends, sparsely where it is straight:
// its start, the inner samples in order, its end.
std::vector<Vec3> BezierDrawingPoints(const std::vector<Vec3>& controlPoints, int curve);

// Radial fills: a quarter turn or a whole one, starting at origin 0 bottom, 1 right, 2 top, 3 left.
enum class RadialKind { Quarter, Whole };
// Degrees added to the pointer's angle so the fill starts at its origin.
float RadialAngleOffset(RadialKind kind, int origin, bool clockwise);
// The pointer's angle around `centre` in the fill's direction, plus `offset`, in 0..360.
float RadialAngle(Vec2 pointer, Vec2 centre, bool clockwise, float offset);
// A linear fill's amount: the pointer clamped into the box of the stroke's ends, its distance
// from the start over the stroke's length. A stroke whose ends coincide counts as full.
float LinearAmount(Vec2 pointer, Vec2 start, Vec2 end);

}  // namespace tracing_math
