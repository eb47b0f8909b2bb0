/*
 * Checks the builders of filled quads, sprites, line strips, splines and sliced quads by
 * inspecting the meshes they output. A test builds a mesh, then asks whether chosen points are
 * covered, or compares counts, areas, colours and texture coordinates with values worked out by
 * hand or by a separate calculation. Helpers provide that second opinion: the distance from a
 * point to a path, the area of a mesh and the texture coordinate shown at a point. Coverage probes
 * keep some distance from the expected outline, so rounding does not decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "RenderTestUtil.h"
#include "engine/render/Geometry.h"
#include "engine/render/Sprite.h"

using namespace engine;
using engine::test::MeshCovers;

namespace {

// Position and texture rectangles are both the unit square, so a probe point reads directly as a
// fraction of the quad.
Mesh FillMesh(FillMethod m, int origin, bool clockwise, float amount) {
    Mesh mesh;
    BuildFilledQuad({0, 0, 1, 1}, {0, 0, 1, 1}, Color::White(), {m, origin, clockwise, amount}, mesh);
    return mesh;
}

// Probes at the centres of the four quadrants, in the order lower-left, lower-right,
// upper-left, upper-right.
const Vec2 kLL{0.25f, 0.25f}, kLR{0.75f, 0.25f}, kUL{0.25f, 0.75f}, kUR{0.75f, 0.75f};

struct FillCase {
    const char* name;
    FillMethod method;
    // The meaning depends on the method. Radial360 counts bottom, right, top, left, but Radial180
    // counts bottom, left, top, right. Radial90 counts corners: bottom-left, top-left, top-right,
    // bottom-right. Horizontal has left and right, Vertical bottom and top.
    int origin;
    bool clockwise;
    // A share of the method's own sweep: 0.25 of Radial360 is a quarter turn, while 0.5 of
    // Radial180 is also a quarter turn.
    float amount;
    // Points the mesh must cover, and points it must leave open. Both are needed, since a full
    // quad would pass the first test and an empty mesh the second.
    std::vector<Vec2> shown, hidden;
};

TEST(FilledQuad, ShowsTheRightPartForEveryKindAndOrigin) {
    const std::vector<FillCase> cases = {
        // The documented example: from 6 o'clock clockwise to 9 o'clock is the lower-left quarter.
        {"radial360 bottom cw 0.25",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         {kLL, {0.05f, 0.45f}, {0.45f, 0.05f}},
         {kLR, kUL, kUR, {0.55f, 0.05f}, {0.05f, 0.55f}}},
        {"radial360 bottom ccw 0.25", FillMethod::Radial360, 0, false, 0.25f, {kLR}, {kLL, kUL, kUR}},
        {"radial360 right cw 0.25", FillMethod::Radial360, 1, true, 0.25f, {kLR}, {kLL, kUL, kUR}},
        {"radial360 top cw 0.25", FillMethod::Radial360, 2, true, 0.25f, {kUR}, {kLL, kLR, kUL}},
        {"radial360 left cw 0.25", FillMethod::Radial360, 3, true, 0.25f, {kUL}, {kLL, kLR, kUR}},
        {"radial360 bottom cw 0.75", FillMethod::Radial360, 0, true, 0.75f, {kLL, kUL, kUR}, {kLR}},
        {"radial360 bottom cw 0.125 reaches the corner",
         FillMethod::Radial360,
         0,
         true,
         0.125f,
         {{0.3f, 0.1f}},
         {{0.1f, 0.3f}}},
        // Radial 90 at half turns through the diagonal of its pivot corner.
        {"radial90 bottom-left cw", FillMethod::Radial90, 0, true, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"radial90 bottom-left ccw", FillMethod::Radial90, 0, false, 0.5f, {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
        {"radial90 top-left cw", FillMethod::Radial90, 1, true, 0.5f, {{0.8f, 0.8f}}, {{0.2f, 0.2f}}},
        {"radial90 top-left ccw", FillMethod::Radial90, 1, false, 0.5f, {{0.2f, 0.2f}}, {{0.8f, 0.8f}}},
        {"radial90 top-right cw", FillMethod::Radial90, 2, true, 0.5f, {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
        {"radial90 top-right ccw", FillMethod::Radial90, 2, false, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"radial90 bottom-right cw", FillMethod::Radial90, 3, true, 0.5f, {{0.2f, 0.2f}}, {{0.8f, 0.8f}}},
        {"radial90 bottom-right ccw", FillMethod::Radial90, 3, false, 0.5f, {{0.8f, 0.8f}}, {{0.2f, 0.2f}}},
        {"radial180 bottom cw", FillMethod::Radial180, 0, true, 0.5f, {kLL, kUL}, {kLR, kUR}},
        {"radial180 bottom ccw", FillMethod::Radial180, 0, false, 0.5f, {kLR, kUR}, {kLL, kUL}},
        {"radial180 left cw", FillMethod::Radial180, 1, true, 0.5f, {kUL, kUR}, {kLL, kLR}},
        {"radial180 top cw", FillMethod::Radial180, 2, true, 0.5f, {kUR, kLR}, {kUL, kLL}},
        {"radial180 right cw", FillMethod::Radial180, 3, true, 0.5f, {kLR, kLL}, {kUR, kUL}},
        {"horizontal left", FillMethod::Horizontal, 0, true, 0.3f, {{0.25f, 0.5f}}, {{0.35f, 0.5f}}},
        {"horizontal right", FillMethod::Horizontal, 1, true, 0.3f, {{0.75f, 0.5f}}, {{0.65f, 0.5f}}},
        {"vertical bottom", FillMethod::Vertical, 0, false, 0.3f, {{0.5f, 0.25f}}, {{0.5f, 0.35f}}},
        {"vertical top", FillMethod::Vertical, 1, false, 0.3f, {{0.5f, 0.75f}}, {{0.5f, 0.65f}}},
    };
    for (const FillCase& c : cases) {
        // For the straight fills at 0.3 the probes lie 0.05 to either side of the edge:
        // "horizontal left" ends at x 0.3, so 0.25 shows and 0.35 does not.
        Mesh m = FillMesh(c.method, c.origin, c.clockwise, c.amount);
        for (Vec2 p : c.shown) EXPECT_TRUE(MeshCovers(m, p)) << c.name << " should show " << p.x << "," << p.y;
        for (Vec2 p : c.hidden) EXPECT_FALSE(MeshCovers(m, p)) << c.name << " should hide " << p.x << "," << p.y;
    }
}

TEST(FilledQuad, EmptyAndFullAmounts) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Radial90, FillMethod::Radial360}) {
        EXPECT_TRUE(FillMesh(m, 0, true, 0).empty());
        EXPECT_TRUE(FillMesh(m, 0, true, -1).empty());
        // Comparisons with NaN are false, so a plain test for amounts at or below zero would let
        // it through; it must still give an empty mesh.
        EXPECT_TRUE(FillMesh(m, 0, true, std::nanf("")).empty());
        Mesh full = FillMesh(m, 2, false, 3);  // clamped to 1: the plain quad
        // Four vertices show that a full amount bypasses the radial construction, which could give
        // the same picture from more pieces.
        EXPECT_EQ(full.vertices.size(), 4u);
        for (Vec2 p : {kLL, kLR, kUL, kUR}) EXPECT_TRUE(MeshCovers(full, p));
    }
}

TEST(FilledQuad, WholeQuartersComeOutAsPlainQuads) {
    // Half a Radial360 is two quarter rectangles; the software renderer blits quads directly.
    Mesh half = FillMesh(FillMethod::Radial360, 1, true, 0.5f);
    // Two separate quads of 4 vertices and 6 indices each. Clockwise from the right edge the fill
    // passes the lower-right quarter, then the lower-left one.
    EXPECT_EQ(half.vertices.size(), 8u);
    EXPECT_EQ(half.indices.size(), 12u);
    EXPECT_TRUE(MeshCovers(half, kLR) && MeshCovers(half, kLL));
    // Three eighths: one whole quarter and a triangle of the next.
    Mesh part = FillMesh(FillMethod::Radial360, 0, false, 0.375f);
    // 0.375 of a turn is one and a half quarters: 4 vertices for the whole lower-right quad and 3
    // for the triangle.
    EXPECT_EQ(part.vertices.size(), 7u);
    EXPECT_TRUE(MeshCovers(part, kLR));
    // Counter-clockwise from the bottom, the half quarter ends on the diagonal of the upper-right
    // quadrant. This point lies below that diagonal and the next one above it.
    EXPECT_TRUE(MeshCovers(part, {0.9f, 0.6f}));
    EXPECT_FALSE(MeshCovers(part, {0.6f, 0.9f}));
    // Radial180 on the left edge, counter-clockwise from straight down: the bottom half, one quad.
    Mesh top = FillMesh(FillMethod::Radial180, 1, false, 0.5f);
    EXPECT_EQ(top.vertices.size(), 4u);
    EXPECT_TRUE(MeshCovers(top, kLL) && MeshCovers(top, kLR));
}

TEST(FilledQuad, AreaGrowsWithTheAmountAndUvsFollowPositions) {
    // Area of a radial fill in the unit square must rise steadily; a wrong corner order shows up
    // as a dip or as area above the amount.
    auto area = [](const Mesh& m) {
        float a = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                 r = m.vertices[m.indices[i + 2]].position;
            // Half the cross product of two sides is a triangle's area. The absolute value ignores
            // winding, so overlapping triangles count twice instead of cancelling out.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
        }
        return a;
    };
    for (int origin = 0; origin < 4; ++origin) {
        float prev = 0;
        // Steps from 0.025 to 0.975, leaving out the empty and full amounts, which are tested
        // separately.
        for (int k = 1; k < 40; ++k) {
            float amount = k / 40.0f;
            Mesh m;
            // An offset, non-square rectangle with its own texture range exposes code that only
            // works on the unit square.
            BuildFilledQuad({10, 20, 4, 2}, {0.5f, 0.5f, 0.5f, 0.5f}, Color::White(),
                            {FillMethod::Radial360, origin, origin % 2 == 0, amount}, m);
            // The rectangle measures 4 by 2, so dividing by 8 gives the covered share.
            float a = area(m) / 8.0f;
            EXPECT_GT(a, prev) << "origin " << origin << " amount " << amount;
            prev = a;
            for (const Vertex& v : m.vertices) {
                // The texture range starts at 0.5 and is 0.5 wide: x 12 is halfway across the
                // rectangle and must read 0.5 + 0.5 * 0.5 = 0.75.
                EXPECT_NEAR(v.uv.x, 0.5f + (v.position.x - 10) / 4 * 0.5f, 1e-5f);
                EXPECT_NEAR(v.uv.y, 0.5f + (v.position.y - 20) / 2 * 0.5f, 1e-5f);
            }
        }
        // The amount is a share of the turn, not of the area, so the two agree only roughly near
        // the end; hence the wide tolerance.
        EXPECT_NEAR(prev, 39.0f / 40.0f, 0.03f);
    }
}

TEST(SpriteQuad, PlacesThePivotAtTheOriginAndFlipsAboutIt) {
    auto tex = Texture::Create(200, 100, Color::White());
    // 200 by 100 texels at 100 per unit make 2 by 1 units. With the pivot a quarter of the way
    // across, the quad spans x -0.5 to 1.5 and y 0 to 1.
    auto sprite = Sprite::Create(tex, {0, 0, 200, 100}, {0.25f, 0}, 100);
    Mesh m;
    BuildSpriteQuad(*sprite, Color::White(), false, false, m);
    EXPECT_TRUE(MeshCovers(m, {1.4f, 0.9f}));
    EXPECT_FALSE(MeshCovers(m, {-0.6f, 0.5f}));
    EXPECT_EQ(m.vertices[3].position, Vec2(-0.5f, 0));  // bottom-left corner
    EXPECT_EQ(m.vertices[3].uv, Vec2(0, 0));

    Mesh flipped;
    BuildSpriteQuad(*sprite, Color::White(), true, true, flipped);
    // Mirrored about the pivot and not about its own centre, the quad now spans x -1.5 to 0.5 and
    // y -1 to 0.
    EXPECT_TRUE(MeshCovers(flipped, {-1.4f, -0.9f}));
    EXPECT_FALSE(MeshCovers(flipped, {1.0f, 0.5f}));
    // The corner at the far left now shows the texture's right edge and top.
    EXPECT_EQ(flipped.vertices[3].position, Vec2(-1.5f, -1));
    // Vertex 3 stays the bottom-left corner after flipping; its texture coordinate changes
    // instead, from (0, 0) to (1, 1).
    EXPECT_EQ(flipped.vertices[3].uv, Vec2(1, 1));
}

TEST(SpriteQuad, SubRectMapsToItsUvs) {
    auto tex = Texture::Create(64, 32, Color::White());
    auto sprite = Sprite::Create(tex, {16, 8, 32, 16}, {0.5f, 0.5f}, 16);
    // 32 by 16 texels at 16 per unit.
    EXPECT_EQ(sprite->size(), Vec2(2, 1));
    Rect uv = sprite->uvRect();
    // Texel positions divided by the texture size: 16/64 and 8/32 for the corner, 32/64 and 16/32
    // for the extent.
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.width, 0.5f);
    EXPECT_FLOAT_EQ(uv.height, 0.5f);
}

// Distance from p to the polyline.
float DistanceToPolyline(const std::vector<Vec2>& pts, Vec2 p) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[i + 1], ab = b - a;
        // Projects p onto the span as a fraction of its length. Clamping moves points beyond an
        // end to that end, which gives the band its round caps.
        float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
        Vec2 q = a + ab * t;
        // A repeated point makes a span of length zero and a NaN distance. min returns its first
        // argument when the comparison is false, so best is kept; with the arguments swapped the
        // NaN would replace it.
        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    return best;
}

TEST(LineStrip, CoversExactlyTheRoundedBandAroundThePath) {
    // A zig-zag with a hairpin, a right angle and short spans: every point closer than half the
    // width is inside (no thin corners, round caps), and nothing much farther is.
    const std::vector<std::vector<Vec2>> paths = {
        {{0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {0, 1}},                                   // hairpin
        {{0, 0}, {5, 0}, {5, 5}, {6, 5.2f}, {6.1f, 5.25f}, {9, 1}},  // mixed, spans shorter than
                                                                     // the width
        {{0, 0}, {4, 0}, {4, 0}, {4, 0}, {8, 3}},                    // repeated points
    };
    const float width = 2;
    // The fixed seed gives the same sequence of random numbers on every run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    Gradient sweep;
    sweep.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
    for (size_t k = 0; k < 2 * paths.size(); ++k) {
        // Each path twice: blended colours, then flat-coloured pieces.
        Mesh m;
        BuildLineStrip(paths[k % paths.size()], width, sweep, m, 8, k < paths.size() ? 0.0f : 1.0f / 16);
        // The paths lie within x 0 to 10 and y 0 to 5.25, so this area reaches past the half width
        // of 1 on every side and also yields points outside the band.
        std::uniform_real_distribution<float> ux(-2, 12), uy(-2, 7);
        int inside = 0;
        for (int i = 0; i < 3000; ++i) {
            Vec2 p{ux(rng), uy(rng)};
            float d = DistanceToPolyline(paths[k % paths.size()], p);
            // The half width is 1. Distances from 0.97 to 1.01 are left unchecked, which leaves
            // room for round parts made of flat triangles.
            if (d < 0.97f) {
                ++inside;
                EXPECT_TRUE(MeshCovers(m, p)) << "path " << k << " misses " << p.x << "," << p.y << " at " << d;
            }
            if (d > 1.01f) {
                EXPECT_FALSE(MeshCovers(m, p)) << "path " << k << " spills to " << p.x << "," << p.y;
            }
        }
        // Guards against a run that passes because hardly any probe fell inside the band.
        EXPECT_GT(inside, 50);
    }
}

TEST(LineStrip, FlatPiecesHaveOneColourEachAndStepGently) {
    Gradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
    const std::vector<Vec2> pts{{0, 0}, {10, 0}, {10, 10}};
    Mesh m;
    BuildLineStrip(pts, 1, g, m, 8, 1.0f / 32);
    float lowest = 1, highest = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // Blue rises from 0 to 1 along the path, so a triangle's blue value tells how far along it
        // sits. Its other two vertices must match exactly, or the piece would be blended.
        const Color& c = m.vertices[m.indices[i]].color;
        EXPECT_EQ(m.vertices[m.indices[i + 1]].color, c);
        EXPECT_EQ(m.vertices[m.indices[i + 2]].color, c);
        lowest = std::min(lowest, c.b);
        highest = std::max(highest, c.b);
    }
    // The ends reach (nearly) the gradient's ends, in steps of at most 1/32.
    EXPECT_LT(lowest, 1.0f / 32);
    EXPECT_GT(highest, 1 - 1.0f / 32);
    // A one-colour stroke is not cut at all.
    Mesh plain;
    BuildLineStrip(pts, 1, Gradient{}, plain, 8, 1.0f / 32);
    Mesh blended;
    BuildLineStrip(pts, 1, Gradient{}, blended, 8);
    // The second call leaves out the last argument, so equal index counts show that asking for
    // flat pieces added no cuts.
    EXPECT_EQ(plain.indices.size(), blended.indices.size());
}

TEST(LineStrip, SinglePointIsADotAndNothingIsNothing) {
    Mesh dot;
    const Vec2 p{3, 4};
    // Width 2 makes a dot of radius 1 around (3, 4).
    BuildLineStrip(std::span(&p, 1), 2, Gradient{}, dot);
    EXPECT_TRUE(MeshCovers(dot, {3.9f, 4}));
    EXPECT_TRUE(MeshCovers(dot, {3, 3.1f}));
    // 0.75 away on both axes is about 1.06 from the centre: inside a square of the same width but
    // outside the circle.
    EXPECT_FALSE(MeshCovers(dot, {3.75f, 4.75f}));
    Mesh none;
    BuildLineStrip({}, 2, Gradient{}, none);
    // A width of zero must also give nothing. Both calls share one mesh, so output from either
    // would make the final check fail.
    BuildLineStrip(std::span(&p, 1), 0, Gradient{}, none);
    EXPECT_TRUE(none.empty());
}

TEST(LineStrip, GradientKeysLandAtTheirPlaceAlongTheLength) {
    Gradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 1}};
    g.alphaKeys = {{1, 0}, {0.5f, 1}};
    // The path is 10 long, so the key at 0.5 belongs at x 5, between the points at 3 and 10.
    // Without extra vertices there, the colour would blend straight across that span and miss pure
    // green.
    const std::vector<Vec2> pts{{0, 0}, {3, 0}, {10, 0}};  // the middle key falls inside a span
    Mesh m;
    BuildLineStrip(pts, 1, g, m);
    bool sawGreenAtMiddle = false;
    for (const Vertex& v : m.vertices) {
        float t = std::clamp(v.position.x / 10.0f, 0.0f, 1.0f);
        // Looks for a vertex exactly at the key. The comparison with the gradient below cannot
        // replace this, because it would also pass if no vertex existed at x 5.
        if (std::fabs(v.position.x - 5) < 1e-4f && v.color.g > 0.999f) sawGreenAtMiddle = true;
        // Caps and joins sit at points; their colour is the gradient at that point.
        if (v.position.x >= 0 && v.position.x <= 10) {
            EXPECT_TRUE(engine::test::Near(v.color, g.Evaluate(t), 1e-3f)) << "at x " << v.position.x;
        }
    }
    EXPECT_TRUE(sawGreenAtMiddle);
}

TEST(Spline, PassesThroughEveryControlPointSmoothly) {
    const std::vector<Vec2> ctrl{{0, 0}, {2, 3}, {5, 3}, {5, 3}, {8, -1}};
    std::vector<Vec2> pts;
    SampleCatmullRom(ctrl, 10, pts);
    // Five control points make four spans of 10 samples each, plus the final point: 41. Control
    // point i therefore lands at index i * 10.
    ASSERT_EQ(pts.size(), 4u * 10 + 1);
    for (size_t i = 0; i < ctrl.size(); ++i) EXPECT_EQ(pts[i * 10], ctrl[i]);
    // The repeated control point (5, 3) gives a span of length zero, where dividing by the spacing
    // would produce infinities or NaN.
    for (Vec2 p : pts) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // A centripetal curve never overshoots far past a straight run.
    std::vector<Vec2> line;
    // Uneven gaps of 1 and 4 along one line are where a spline could swing past its end points or
    // double back.
    const std::vector<Vec2> straight{{0, 0}, {1, 0}, {5, 0}};
    SampleCatmullRom(straight, 8, line);
    for (Vec2 p : line) {
        EXPECT_NEAR(p.y, 0, 1e-5f);
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_LE(p.x, 5 + 1e-5f);
    }
}

TEST(Spline, StripKeepsItsWidthAndRunsUAlongTheLength) {
    const std::vector<Vec2> ctrl{{0, 0}, {4, 0}, {8, 4}};
    Mesh m;
    BuildSplineStrip(ctrl, 1, Color::White(), m, 16);
    ASSERT_FALSE(m.empty());
    std::vector<Vec2> curve;
    SampleCatmullRom(ctrl, 16, curve);
    // Both ends are left out because the direction is taken from the neighbours on either side.
    for (size_t i = 1; i + 1 < curve.size(); i += 5) {
        Vec2 t = curve[i + 1] - curve[i - 1];
        // The direction turned by 90 degrees and scaled to length 1, so the offsets below are true
        // distances from the curve. The strip's half width is 0.5: 0.45 must be inside and 0.6
        // outside.
        Vec2 n = Vec2(-t.y, t.x) / std::hypot(t.x, t.y);
        EXPECT_TRUE(MeshCovers(m, curve[i] + n * 0.45f)) << i;
        EXPECT_TRUE(MeshCovers(m, curve[i] - n * 0.45f)) << i;
        EXPECT_FALSE(MeshCovers(m, curve[i] + n * 0.6f)) << i;
    }
    EXPECT_FLOAT_EQ(m.vertices.front().uv.x, 0);
    EXPECT_FLOAT_EQ(m.vertices.back().uv.x, 1);
    // Vertices come in pairs, one from each side of the strip. In a bend a pair may be further
    // apart than the width of 1, but by no more than double.
    for (size_t i = 0; i + 1 < m.vertices.size(); i += 2) {
        Vec2 d = m.vertices[i].position - m.vertices[i + 1].position;
        EXPECT_GE(std::hypot(d.x, d.y), 1 - 1e-4f);
        EXPECT_LE(std::hypot(d.x, d.y), 2 + 1e-4f);
    }
}

TEST(Indices, FanAndStripPatterns) {
    std::vector<uint32_t> fan, strip;
    AppendFanIndices(fan, 10, 5);
    // Five vertices starting at 10 give three triangles that share vertex 10.
    EXPECT_EQ(fan, (std::vector<uint32_t>{10, 11, 12, 10, 12, 13, 10, 13, 14}));
    AppendStripIndices(strip, 0, 5);
    // The second triangle is 2, 1, 3 and not 1, 2, 3: swapping the first two indices of every
    // other triangle keeps the winding the same along the strip.
    EXPECT_EQ(strip, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
    std::vector<uint32_t> none;
    // Two vertices cannot form a triangle, and the count minus two must not produce any indices.
    AppendFanIndices(none, 0, 2);
    AppendStripIndices(none, 0, 2);
    EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {
// The texture coordinate the mesh shows at p (barycentric within the triangle that holds it).
std::optional<Vec2> UvAt(const Mesh& m, Vec2 p) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        const Vec2 v0 = b.position - a.position, v1 = c.position - a.position, v2 = p - a.position;
        // Twice the signed area of the triangle. Near zero the triangle has no inside, and
        // dividing by it would give useless weights.
        const float d = v0.x * v1.y - v1.x * v0.y;
        if (std::fabs(d) < 1e-9f) continue;
        // Solves p = a + s * (b - a) + t * (c - a); the point is inside when s and t are not
        // negative and add up to at most 1.
        const float s = (v2.x * v1.y - v1.x * v2.y) / d, t = (v0.x * v2.y - v2.x * v0.y) / d;
        // The small tolerance keeps points on a shared edge from falling between two triangles. If
        // both contain the point, the one earlier in the index list answers.
        if (s < -1e-5f || t < -1e-5f || s + t > 1 + 1e-5f) continue;
        return a.uv + s * (b.uv - a.uv) + t * (c.uv - a.uv);
    }
    return std::nullopt;
}
}  // namespace

TEST(SlicedQuad, CornersKeepTheirSizeAndOnlyTheMiddleStretches) {
    // A 100x100 texel sprite with 20 texel edges, drawn 400 x 100 units at one unit per texel.
    struct Case {
        const char* name;
        Rect rect;
        Vec2 at, uv;
    };
    // An edge of 20 units covers 0.2 of the texture, so (395, 95), 5 units from the far sides,
    // reads 1 - 5/20 * 0.2 = 0.95. At a width of 30 the two edges need 40 and shrink to 15 each,
    // so x 7.5 is half an edge and reads 0.1. At x 15 the edges meet and both 0.2 and 0.8 touch;
    // the left quad is expected to answer.
    const Case cases[] = {
        {"bottom-left corner unstretched", {0, 0, 400, 100}, {10, 10}, {0.1f, 0.1f}},
        {"top-right corner unstretched", {0, 0, 400, 100}, {395, 95}, {0.95f, 0.95f}},
        {"left edge ends at its border", {0, 0, 400, 100}, {20, 50}, {0.2f, 0.5f}},
        {"middle stretched", {0, 0, 400, 100}, {200, 50}, {0.5f, 0.5f}},
        {"bottom edge stretched along, kept across", {0, 0, 400, 100}, {200, 5}, {0.5f, 0.05f}},
        {"offset rect", {-50, 30, 400, 100}, {-40, 40}, {0.1f, 0.1f}},
        // Narrower than both edges: they shrink alike and meet in the middle.
        {"too narrow: edges shrink", {0, 0, 30, 100}, {15, 50}, {0.2f, 0.5f}},
        {"too narrow: a corner halves", {0, 0, 30, 100}, {7.5f, 10}, {0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        Mesh m;
        BuildSlicedQuad(c.rect, {0, 0, 1, 1}, {20, 20, 20, 20}, {0.2f, 0.2f, 0.2f, 0.2f}, Color::White(), m);
        auto uv = UvAt(m, c.at);
        // Stops here if no triangle holds the point, because the lines below dereference the
        // result.
        ASSERT_TRUE(uv) << c.name;
        EXPECT_NEAR(uv->x, c.uv.x, 1e-4f) << c.name;
        EXPECT_NEAR(uv->y, c.uv.y, 1e-4f) << c.name;
    }
}

TEST(SlicedQuad, EmptyStripsAreLeftOutAndTheWholeRectIsCovered) {
    Mesh m;
    // Only a left and a right edge: three quads, no slivers.
    BuildSlicedQuad({0, 0, 300, 80}, {0.5f, 0, 0.5f, 1}, {30, 0, 30, 0}, {0.05f, 0, 0.05f, 0}, Color::White(), m);
    // Borders of zero height would add a top and a bottom row with no area; only the left, middle
    // and right quads remain, at 6 indices each.
    EXPECT_EQ(m.indices.size(), 3u * 6u);
    for (Vec2 p : {Vec2{1, 1}, Vec2{150, 40}, Vec2{299, 79}}) EXPECT_TRUE(MeshCovers(m, p));
    // The sprite's own part of the atlas is kept: u stays within 0.5..1.
    auto uv = UvAt(m, {299.9f, 40});
    ASSERT_TRUE(uv);
    // The point is 0.1 units from the right side, and 30 units there cover 0.05 of the texture, so
    // u is about 0.9998, within the tolerance.
    EXPECT_NEAR(uv->x, 1.0f, 1e-3f);
    EXPECT_NEAR(UvAt(m, {0.1f, 40})->x, 0.5f, 1e-3f);
}
