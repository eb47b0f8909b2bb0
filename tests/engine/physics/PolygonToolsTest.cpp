/*
 * Checks two geometry steps that together turn a sprite into collision shapes: tracing the solid
 * pixels of an RGBA bitmap into outlines, and splitting a polygon into convex pieces. The tests
 * compare signed areas, corner turns and counts rather than exact vertex lists, so the algorithms
 * may change their cuts without breaking them. Most tests run a table of small shapes, with
 * SCOPED_TRACE putting the case's name into any failure. Both halves rely on counter-clockwise
 * paths having positive area. The tests share no state, and each builds its own input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics/PolygonTools.h"

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b: positive when the path turns left at a, zero when the
// three points are in line. For (0,0), (1,0), (1,1) it gives 1 * 1 - 0 * 1 = 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Every piece convex, counter-clockwise, within the vertex limit, and the areas add up.
void ExpectValidSplit(const Path2D& path, const ConvexDecomposition& d, int maxVertices) {
    EXPECT_TRUE(d.warning.empty()) << d.warning;
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // check.
    ASSERT_FALSE(d.pieces.empty());
    float total = 0;
    for (const Path2D& piece : d.pieces) {
        ASSERT_GE(piece.size(), 3u);
        EXPECT_LE(int(piece.size()), maxVertices);
        // The indices wrap round, so the corners at the end of the list are tested too. The
        // comparison is strict, so a leftover collinear point fails just as a reflex corner does.
        for (size_t i = 0; i < piece.size(); ++i)
            EXPECT_GT(Cross(piece[i], piece[(i + 1) % piece.size()], piece[(i + 2) % piece.size()]), 0)
                << "reflex or flat corner in a piece";
        total += SignedArea(piece);
    }
    // The input may be clockwise and so have a negative area, while pieces must be positive, hence
    // the abs. The tolerance is relative, 0.1% of the area, so it suits shapes of any size.
    EXPECT_NEAR(total, std::abs(SignedArea(path)), 1e-3f * std::abs(SignedArea(path)));
}

// Even steps land on the outer radius and odd ones on the inner, which makes each inner point a
// reflex corner for the sizes used here. Star(5, 2, 0.8f) has 10 vertices, 36 degrees apart,
// running counter-clockwise.
Path2D Star(int points, float outer, float inner) {
    Path2D p;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = kPi * i / points;
        const float r = i % 2 ? inner : outer;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

Path2D Reversed(Path2D p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(DecomposeConvex, SplitsShapesIntoConvexPiecesCoveringTheArea) {
    Path2D regular20;
    for (int i = 0; i < 20; ++i) regular20.push_back({std::cos(2 * kPi * i / 20), std::sin(2 * kPi * i / 20)});
    const Path2D lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    Path2D comb{{0, 0}, {9, 0}, {9, 3}};
    // Counting down walks the top edge from right to left, which keeps the path counter-clockwise.
    // Each step cuts a V from y = 3 to y = 1, leaving one reflex corner at its bottom.
    for (int t = 8; t >= 0; --t) {  // teeth pointing up
        comb.push_back({t + 0.7f, 3});
        comb.push_back({t + 0.5f, 1});
        comb.push_back({t + 0.3f, 3});
    }
    comb.push_back({0, 3});
    struct Case {
        const char* name;
        Path2D path;
        int maxVertices;
        // A lower bound, so a less economical split still passes. A polygon of n vertices holds n
        // - 2 triangles: the 20-gon needs 18, an 8-vertex piece covers 6, so at least 3 pieces.
        // The six-point star has 12 vertices, hence 10 triangles.
        size_t minPieces;
    } cases[] = {
        {"square stays whole", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 8, 1},
        {"L shape", lShape, 8, 2},
        {"clockwise L shape", Reversed(lShape), 8, 2},
        {"convex 20-gon over the vertex limit", regular20, 8, 3},
        {"five-point star", Star(5, 2, 0.8f), 8, 3},
        {"comb with 9 teeth", comb, 8, 9},
        {"triangles only", Star(6, 1, 0.5f), 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvexDecomposition d = DecomposeConvex(c.path, c.maxVertices);
        ExpectValidSplit(c.path, d, c.maxVertices);
        EXPECT_GE(d.pieces.size(), c.minPieces);
    }
}

TEST(DecomposeConvex, CleansRepeatedAndCollinearPoints) {
    // A square written with a repeated corner, a mid-edge point and a closing duplicate.
    const Path2D messy{{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const ConvexDecomposition d = DecomposeConvex(messy);
    ASSERT_EQ(d.pieces.size(), 1u);
    EXPECT_EQ(d.pieces[0].size(), 4u);
    EXPECT_TRUE(d.warning.empty());
}

TEST(DecomposeConvex, DegenerateInputGivesAWarningAndNoPieces) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Path2D path;
        // Part of the expected warning. Repeated and collinear inputs expect "fewer than 3"
        // although they list three or more points, because the count that matters is what remains
        // after cleaning.
        const char* mentions;
    } cases[] = {
        {"empty", {}, "fewer than 3"},
        {"two points", {{0, 0}, {1, 1}}, "fewer than 3"},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, "fewer than 3"},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "fewer than 3"},
        {"spike there and back", {{0, 0}, {2, 0}, {1, 0}}, "fewer than 3"},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, "non-finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvexDecomposition d = DecomposeConvex(c.path);
        EXPECT_TRUE(d.pieces.empty());
        EXPECT_NE(d.warning.find(c.mentions), std::string::npos) << d.warning;
    }
}

TEST(DecomposeConvex, SelfIntersectingPathWarnsWithoutCrashing) {
    // A figure-eight with a notch, so no single convex fast path applies.
    const Path2D bowtie{{0, 0}, {2, 2}, {2, 0}, {1.5f, 0.2f}, {0, 2}};
    const ConvexDecomposition d = DecomposeConvex(bowtie);
    // How many pieces come back is left open, even none; those that do must still be
    // counter-clockwise.
    EXPECT_FALSE(d.warning.empty());
    for (const Path2D& piece : d.pieces) EXPECT_GT(SignedArea(piece), 0);
}

// RGBA bitmap built from rows of '#' (opaque) and '.' (clear), top row first.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    explicit Bitmap(std::initializer_list<const char*> rows) {
        height = int(rows.size());
        // The first row sets the width for all, so there must be at least one row and none may be
        // shorter than the first.
        width = int(std::strlen(*rows.begin()));
        for (const char* row : rows)
            for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {255, 255, 255, uint8_t(row[x] == '#' ? 255 : 0)});
    }
};

// The sum is signed, so an outline wound clockwise would lower the total instead of being counted
// as solid.
float TotalArea(const std::vector<Path2D>& paths) {
    float a = 0;
    for (const Path2D& p : paths) a += SignedArea(p);
    return a;
}

TEST(TraceAlphaOutline, RectangleMapsToUnitsAroundThePivot) {
    const Bitmap bmp{"....", ".##.", ".##.", ".##.", "...."};  // 4x5, solid x 1..2, rows 1..3
    OutlineOptions o;
    o.pixelsPerUnit = 2;
    o.pivot = {0, 0};  // bottom-left corner
    const auto paths = TraceAlphaOutline(bmp.rgba.data(), bmp.width, bmp.height, o);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 4u);
    EXPECT_NEAR(SignedArea(paths[0]), 6.0f / 4.0f, 1e-6f);  // 6 pixels at 2 px per unit
    float minX = 99, minY = 99, maxX = -99, maxY = -99;
    for (Vec2 v : paths[0]) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, 0.5f);
    EXPECT_FLOAT_EQ(maxX, 1.5f);
    EXPECT_FLOAT_EQ(minY, 0.5f);  // the bottom clear row is one pixel high
    EXPECT_FLOAT_EQ(maxY, 2.0f);

    o.pivot = {0.5f, 0.5f};  // now centred: shifted by half the bitmap
    const auto centred = TraceAlphaOutline(bmp.rgba.data(), bmp.width, bmp.height, o);
    ASSERT_EQ(centred.size(), 1u);
    // Half of 4 pixels at 2 per unit is 1.0, and half of 5 is 1.25. Comparing by index also
    // requires that the pivot leaves the vertex order unchanged.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(centred[0][i].x, paths[0][i].x - 1.0f);
        EXPECT_FLOAT_EQ(centred[0][i].y, paths[0][i].y - 1.25f);
    }
}

TEST(TraceAlphaOutline, RegionsHolesAndCorners) {
    OutlineOptions o;
    o.pixelsPerUnit = 1;
    o.tolerancePixels = 0;  // exact staircase
    struct Case {
        const char* name;
        Bitmap bmp;
        size_t outlines;
        // At one pixel per unit this is a count of pixels, enclosed holes included: the two blobs
        // give 4 + 2 = 6, the ring 8 + 1 = 9.
        float area;
    } cases[] = {
        {"two blobs", Bitmap{"##..#", "##..#"}, 2, 6},
        {"ring: the hole is filled", Bitmap{"###", "#.#", "###"}, 1, 9},
        {"diagonal pixels stay apart", Bitmap{"#.", ".#"}, 2, 2},
        {"island inside a hole is covered", Bitmap{"#####", "#...#", "#.#.#", "#...#", "#####"}, 1, 25},
        {"nothing solid", Bitmap{"...", "..."}, 0, 0},
        {"touching the edges", Bitmap{"##", "##"}, 1, 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paths = TraceAlphaOutline(c.bmp.rgba.data(), c.bmp.width, c.bmp.height, o);
        EXPECT_EQ(paths.size(), c.outlines);
        EXPECT_NEAR(TotalArea(paths), c.area, 1e-5f);
        for (const Path2D& p : paths) EXPECT_GT(SignedArea(p), 0);
    }
}

TEST(TraceAlphaOutline, SimplifiesADiskAndHonoursAlphaThresholdAndStride) {
    const int n = 64;
    // The 12 extra bytes equal 3 pixels, so a tracer that ignored the stride would skew each row
    // further than the last.
    const int stride = n * 4 + 12;  // padded rows
    std::vector<uint8_t> rgba(size_t(stride) * n, 0);
    int solidPixels = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
            const bool in = dx * dx + dy * dy <= 28 * 28;
            rgba[size_t(y) * stride + x * 4 + 3] = in ? 200 : 100;  // below-threshold alpha outside
            solidPixels += in;
        }
    // The pivot stays at its default, and the distance check below expects that to put the
    // bitmap's centre at the origin.
    OutlineOptions o;
    o.pixelsPerUnit = 1;
    o.tolerancePixels = 1;
    const auto paths = TraceAlphaOutline(rgba.data(), n, n, o, stride);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_LT(paths[0].size(), 60u);  // the raw staircase has over 200 corners
    EXPECT_NEAR(SignedArea(paths[0]), float(solidPixels), 0.03f * solidPixels);
    // Every simplified vertex stays near the circle.
    for (Vec2 v : paths[0]) EXPECT_NEAR(std::hypot(v.x, v.y), 28.0f, 1.5f);

    // Both alpha values, 200 and 100, now pass the threshold, so the outline is the full 64 x 64
    // square. The zero bytes of the row padding must not count as pixels.
    o.alphaThreshold = 50;  // now everything is solid
    const auto all = TraceAlphaOutline(rgba.data(), n, n, o, stride);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(SignedArea(all[0]), float(n * n), 1e-3f);
}

}  // namespace
}  // namespace engine
