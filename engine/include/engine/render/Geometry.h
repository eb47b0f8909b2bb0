#pragma once
// Pure mesh builders: sprites, filled images, strokes and splines. They append to a Mesh in
// the caller's local units and know nothing of renderers, so they are tested on their own.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Rect.h"
#include "engine/render/Vertex.h"

namespace engine {

class Sprite;

// A rectangle showing the texture area `uv` (0..1, bottom-left origin), one colour.
void BuildQuad(const Rect& rect, const Rect& uv, Color color, Mesh& out);

// A nine-slice: `edges` (left, bottom, right, top, in the rect's units) keep their size, the
// middle stretches. `uvEdges` are the same strips in texture coordinates. Edges wider than the
// rect shrink together so opposite corners meet; empty strips are left out.
void BuildSlicedQuad(const Rect& rect, const Rect& uv, glm::vec4 edges, glm::vec4 uvEdges, Color color, Mesh& out);

// The sprite's quad in its local space (world units, pivot at the origin). A flip mirrors the
// quad about the pivot.
void BuildSpriteQuad(const Sprite& sprite, Color color, bool flipX, bool flipY, Mesh& out);

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
QUILLARY_ENUM(FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")

// How much of an image shows. Origins by method:
//   Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
//   Radial90   the corner the fill turns on: 0 bottom-left, 1 top-left, 2 top-right, 3
//   bottom-right; Radial180  the edge whose middle it turns on: 0 bottom, 1 left, 2 top, 3 right;
//   Radial360  where the sweep starts, seen from the centre: 0 bottom, 1 right, 2 top, 3 left.
// `clockwise` is as seen on screen; linear fills ignore it. The sweep angle is measured in the
// image's normalised square, so a fill of 0.125 on a Radial360 reaches a corner exactly.
struct FillSettings {
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  // 0..1, clamped
};

// The visible part of a filled image as triangles (nothing at amount 0, the full quad at 1).
void BuildFilledQuad(const Rect& rect, const Rect& uv, Color color, const FillSettings& fill, Mesh& out);

// The visible part in normalised image coordinates (0..1 both ways), as a fan polygon whose
// first vertex is the pivot for radial fills; empty when nothing shows. For tests and hit tests.
std::vector<Vec2> FilledPolygon(const FillSettings& fill);

// A stroke along `points` (at least one), `width` wide, coloured by `gradient` over its length
// (0 at the first point, 1 at the last). Joins and caps are round, so corners never go thin and
// a single point is a dot. `arcSegments` is the number of triangles per half circle. With
// `flatColorStep` > 0 each span has one colour and spans are cut so that neighbours are at
// most that far apart on the gradient (renderers that blend vertex colours slowly).
void BuildLineStrip(std::span<const Vec2> points, float width, const Gradient& gradient, Mesh& out, int arcSegments = 8,
                    float flatColorStep = 0);

// A centripetal Catmull-Rom curve through every control point, `samplesPerSegment` points per
// span (the control points themselves included). Fewer than two points return them unchanged.
void SampleCatmullRom(std::span<const Vec2> control, int samplesPerSegment, std::vector<Vec2>& out,
                      bool closed = false);

// A smooth thick band through the control points: texture u runs 0..1 along the length, v
// across (0 on the right of travel, 1 on the left). Sharp bends are mitred up to twice the width.
void BuildSplineStrip(std::span<const Vec2> control, float width, Color color, Mesh& out, int samplesPerSegment = 12,
                      bool closed = false);

}  // namespace engine
