/*
 * Checks the curve code that turns a list of points into a chain of cubic segments and then
 * samples that chain for drawing. Interpolate, SamplePoints or SetControlPoints has to fill the
 * chain first; the samplers then work from what it left behind. Neighbouring segments share an
 * anchor, so n input points give 3(n - 1) + 1 control points. Most inputs lie on simple lines, so
 * the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/tracing/Bezier.h"

using engine::Vec3;
using game::Bezier;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Bezier, TwoPointsGiveOneStraightSegment) {
    Bezier b;
    b.Interpolate({{0, 0, 0}, {10, 0, 0}}, 0.3f);
    ASSERT_EQ(b.controlPoints.size(), 4u);
    ExpectNear(b.controlPoints[0], {0, 0, 0});
    // Each handle lies 0.3 of the segment length from its end: 0.3 * 10 = 3, which gives 3 and 10
    // - 3 = 7.
    ExpectNear(b.controlPoints[1], {3, 0, 0});
    ExpectNear(b.controlPoints[2], {7, 0, 0});
    ExpectNear(b.controlPoints[3], {10, 0, 0});
    EXPECT_EQ(b.curveCount, 1);
}

TEST(Bezier, InteriorPointsGetTangentsScaledByTheirNeighbours) {
    Bezier b;
    b.Interpolate({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.3f);
    ASSERT_EQ(b.controlPoints.size(), 7u);
    EXPECT_EQ(b.curveCount, 2);
    // The middle tangent runs parallel to the line between the two neighbours. Both are 1 away, so
    // the handles sit at 1 - 0.3 and 1 + 0.3.
    ExpectNear(b.controlPoints[2], {0.7f, 0, 0});
    ExpectNear(b.controlPoints[3], {1, 0, 0});
    ExpectNear(b.controlPoints[4], {1.3f, 0, 0});

    // A point that doubles back on itself has no tangent: its handles collapse onto it.
    b.Interpolate({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0.3f);
    ExpectNear(b.controlPoints[2], {1, 0, 0});
    ExpectNear(b.controlPoints[4], {1, 0, 0});

    // Too few points clear the chain and its segment count, so drawing reads nothing stale.
    b.Interpolate({{5, 5, 0}}, 0.3f);
    EXPECT_TRUE(b.controlPoints.empty());
    EXPECT_EQ(b.curveCount, 0);
    EXPECT_TRUE(b.GetDrawingPoints0().empty());
    EXPECT_TRUE(b.GetDrawingPoints2().empty());
}

TEST(Bezier, CubicFormula) {
    Vec3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 0};
    ExpectNear(Bezier::CalculateBezierPoint(0, p0, p1, p2, p3), p0);
    ExpectNear(Bezier::CalculateBezierPoint(1, p0, p1, p2, p3), p3);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 + 1/8 and y = 3/8 + 3/8.
    ExpectNear(Bezier::CalculateBezierPoint(0.5f, p0, p1, p2, p3), {0.5f, 0.75f, 0});
}

TEST(Bezier, StraightSegmentIsSplitOnceUnlessItIsTiny) {
    // The cut-off lies between 0.09 and 0.11. Below it a segment yields just its two ends; above
    // it one point is added between them, and a straight line gets no more even at length 100.
    struct Case {
        float length;
        size_t points;
    } cases[] = {{0.09f, 2}, {0.11f, 3}, {1, 3}, {100, 3}};
    for (const auto& c : cases) {
        Bezier b;
        b.Interpolate({{0, 0, 0}, {c.length, 0, 0}}, 0.3f);
        auto pts = b.FindDrawingPoints(0);
        EXPECT_EQ(pts.size(), c.points) << c.length;
        ExpectNear(pts.front(), {0, 0, 0});
        ExpectNear(pts.back(), {c.length, 0, 0});
        EXPECT_EQ(b.GetDrawingPoints2().size(), c.points) << c.length;
    }
}

TEST(Bezier, BendsAreSampledDenselyAndSegmentsJoinWithoutRepeats) {
    Bezier b;
    std::vector<Vec3> corner{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
    b.Interpolate(corner, 0.3f);
    auto pts = b.GetDrawingPoints2();
    ASSERT_GT(pts.size(), 5u);  // more than the forced split of each segment
    ExpectNear(pts.front(), corner[0]);
    ExpectNear(pts.back(), corner[2]);
    size_t atCorner = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (glm::length(pts[i] - corner[1]) < 1e-4f) ++atCorner;
        // The tangent at the corner is parallel to x, so x has to rise strictly; a joint emitted
        // twice would give two equal values.
        if (i) {
            EXPECT_GT(pts[i].x, pts[i - 1].x) << "points run in order, none repeated";
        }
    }
    EXPECT_EQ(atCorner, 1u);
    EXPECT_EQ(pts.size(), b.FindDrawingPoints(0).size() + b.FindDrawingPoints(1).size() - 1);

    Bezier empty;
    EXPECT_TRUE(empty.GetDrawingPoints2().empty());
}

TEST(Bezier, UniformSamplersAgree) {
    Bezier b;
    b.Interpolate({{0, 0, 0}, {2, 3, 0}, {4, 0, 0}, {6, 1, 0}}, 0.3f);
    auto a = b.GetDrawingPoints0();
    auto c = b.GetDrawingPoints1();
    // One start point plus ten samples for each of three segments makes 31, so index 10 is the end
    // of the first segment.
    ASSERT_EQ(a.size(), 1u + 10u * 3u);
    ASSERT_EQ(c.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], c[i]);
    ExpectNear(a[10], {2, 3, 0});

    Bezier copy;
    copy.SetControlPoints(b.GetControlPoints());
    EXPECT_EQ(copy.curveCount, 3);
    ExpectNear(copy.CalculateBezierPoint(2, 0.5f), b.CalculateBezierPoint(2, 0.5f));
}

TEST(Bezier, SamplePointsThinsCrowdedInputAndKeepsItsEnds) {
    std::vector<Vec3> raw;
    for (int i = 0; i <= 100; ++i) raw.push_back({i * 0.1f, 0, 0});  // every 0.1 up to 10
    Bezier b;
    b.SamplePoints(raw, 0.25f, 1.0f, 0.3f);  // keep points 0.5..1 apart
    const auto& cp = b.controlPoints;
    ASSERT_GE(cp.size(), 4u);
    ExpectNear(cp.front(), raw.front());
    ExpectNear(cp.back(), raw.back());
    // Every third control point is an anchor; the two between are handles and say nothing about
    // spacing.
    for (size_t i = 3; i < cp.size(); i += 3) {
        float gap = cp[i].x - cp[i - 3].x;
        EXPECT_GE(gap, 0.5f - 1e-3f);
        EXPECT_LE(gap, 1.0f + 1e-3f);
    }
    // Unthinned, the 101 raw points would make 100 segments. Gaps of at least 0.5 over a length of
    // 10 leave room for about 20.
    EXPECT_LT(b.curveCount, 20);
}

}  // namespace
