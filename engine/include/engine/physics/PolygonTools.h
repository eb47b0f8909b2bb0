#pragma once
// Geometry helpers behind polygon colliders: splitting concave paths into convex pieces and
// tracing the opaque outline of a sprite bitmap. Pure functions, no physics world needed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using Path2D = std::vector<Vec2>;

struct ConvexDecomposition {
    std::vector<Path2D> pieces;  // each convex, counter-clockwise, 3..maxVertices vertices
    std::string warning;         // empty when the whole path was used; else what went wrong
};

// Signed area (positive when counter-clockwise).
float SignedArea(const Path2D& path);

// Splits a simple polygon (either winding, implicitly closed) into convex pieces of at most
// `maxVertices` vertices: ear clipping, then merging neighbouring pieces while they stay convex.
// Degenerate input (fewer than 3 distinct points, no area, non-finite values) gives no pieces
// and a warning; a self-intersecting path keeps the pieces found before clipping got stuck.
ConvexDecomposition DecomposeConvex(const Path2D& path, int maxVertices = 8);

// Douglas-Peucker simplification of a closed path; `tolerance` in the path's units.
Path2D SimplifyClosedPath(const Path2D& path, float tolerance);

struct OutlineOptions {
    float pixelsPerUnit = 100;     // pixels per world unit
    Vec2 pivot{0.5f, 0.5f};        // normalised, (0,0) = bottom-left corner of the bitmap
    uint8_t alphaThreshold = 128;  // a pixel is solid when its alpha >= this
    float tolerancePixels = 1.0f;  // simplification tolerance
};

// Outer outlines of the solid regions of an RGBA bitmap (8 bits per channel, rows top to
// bottom, `strideBytes` per row; 0 means width * 4), in world units around the pivot, each
// counter-clockwise. Regions touching only at a corner stay apart; holes are filled.
std::vector<Path2D> TraceAlphaOutline(const uint8_t* rgba, int width, int height, const OutlineOptions& options = {},
                                      int strideBytes = 0);

}  // namespace engine
