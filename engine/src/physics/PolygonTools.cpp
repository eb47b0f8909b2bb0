/*
 * Turns pixel alpha into outlines and outlines into convex pieces. TraceAlphaOutline walks the
 * borders between solid and clear pixels, drops holes and the islands inside them, and simplifies
 * each remaining loop as far as its area and shape allow. DecomposeConvex cleans a path, makes it
 * counter-clockwise, clips it into triangles and merges these across shared edges up to a corner
 * limit. The two do not call each other but share the double-precision helpers, whose convexity
 * and ear tests rely on counter-clockwise order. Trouble with a path is reported as warning text
 * beside whatever pieces could be made.
 */
#include "engine/physics/PolygonTools.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace engine {
namespace {

// Doubles inside: outlines come in pixel units and thin slivers need the headroom.
struct P {
    double x, y;
};

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a.
// For (0,0), (1,0), (0,1) it is 1. Since it is an area, tolerances compared with it must scale
// with the square of the size.
double Cross(const P& o, const P& a, const P& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for a counter-clockwise loop with y up and 0 for an empty one.
double SignedAreaD(const std::vector<P>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const P& u = p[i];
        const P& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5;
}

// Drops repeated points and vertices on the line through their neighbours (including
// zero-width spikes), until nothing changes. `crossEps` is relative (a sine).
void RemoveDegenerate(std::vector<P>& p, double lenEps, double crossEps) {
    // Erasing a vertex gives its neighbours a new corner that may be flat in turn, hence the
    // repeated passes.
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3;) {
            const size_t n = p.size();
            const P& a = p[(i + n - 1) % n];
            const P& b = p[i];
            const P& c = p[(i + 1) % n];
            const double abx = b.x - a.x, aby = b.y - a.y;
            const bool dup = std::abs(abx) <= lenEps && std::abs(aby) <= lenEps;
            const double lab = std::hypot(abx, aby), lbc = std::hypot(c.x - b.x, c.y - b.y);
            // The cross product is the sine of the turn times both lengths, so scaling by them
            // makes the test independent of size. The comparison includes equality so that a
            // zero-length edge, where both sides are 0, counts as flat.
            const bool collinear = std::abs(Cross(a, b, c)) <= crossEps * lab * lbc;
            if (dup || collinear) {
                // The index stays put after an erase, because the next vertex has moved into this
                // slot.
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    // Fewer than three points left means no polygon, and callers see that as an empty list.
    if (p.size() < 3) p.clear();
}

// Needs a, b, c in counter-clockwise order. A positive eps widens the triangle a little, so points
// on an edge count as inside.
bool InTriangleOrOnEdge(const P& a, const P& b, const P& c, const P& q, double eps) {
    return Cross(a, b, q) >= -eps && Cross(b, c, q) >= -eps && Cross(c, a, q) >= -eps;
}

bool Same(const P& a, const P& b, double eps) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
}

// Vertex count once collinear vertices are left out.
int CornerCount(const std::vector<int>& poly, const std::vector<P>& pts, double crossEps) {
    int count = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        // crossEps is an absolute area here, unlike the sine used by RemoveDegenerate.
        if (std::abs(Cross(pts[poly[(i + n - 1) % n]], pts[poly[i]], pts[poly[(i + 1) % n]])) > crossEps) ++count;
    }
    return count;
}

// Accepts straight corners and rejects only a clear right turn, so triangles whose union has
// vertices along a side can still be merged.
bool IsConvex(const std::vector<int>& poly, const std::vector<P>& pts, double crossEps) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(pts[poly[(i + n - 1) % n]], pts[poly[i]], pts[poly[(i + 1) % n]]) < -crossEps) return false;
    return true;
}

bool SegmentsTouch(const P& a, const P& b, const P& c, const P& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // A proper crossing: each segment has its ends strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Only a bounding-box test, which is enough because it is used for points already known to lie
    // on the segment's line.
    auto onSeg = [](const P& s, const P& e, const P& q) {
        return std::min(s.x, e.x) <= q.x && q.x <= std::max(s.x, e.x) && std::min(s.y, e.y) <= q.y &&
               q.y <= std::max(s.y, e.y);
    };
    return (d1 == 0 && onSeg(c, d, a)) || (d2 == 0 && onSeg(c, d, b)) || (d3 == 0 && onSeg(a, b, c)) ||
           (d4 == 0 && onSeg(a, b, d));
}

// Compares every pair of edges that are not neighbours, so the cost grows with the square of the
// vertex count. Neighbours are skipped because they share a vertex and would always touch.
bool IsSimple(const std::vector<P>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

}  // namespace

float SignedArea(const Path2D& path) {
    double a = 0;
    for (size_t i = 0, n = path.size(); i < n; ++i) {
        const Vec2& u = path[i];
        const Vec2& v = path[(i + 1) % n];
        // Widened before multiplying, so that the difference of two large, nearly equal products
        // is not lost to float rounding.
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

namespace {

// A ring vertex (at `k` of `ring`) flat enough to drop, or false when there is none.
bool DropFlatVertex(std::vector<int>& ring, const std::vector<P>& pts, double crossEps) {
    const size_t m = ring.size();
    for (size_t k = 0; k < m; ++k) {
        const P& a = pts[ring[(k + m - 1) % m]];
        const P& b = pts[ring[k]];
        const P& c = pts[ring[(k + 1) % m]];
        // One vertex goes per call, since its removal changes the corners beside it; ClipEars then
        // looks for ears again.
        if (std::abs(Cross(a, b, c)) <= crossEps) {
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            return true;
        }
    }
    return false;
}

// Whether the corner at `cursor` of the ring is an ear: convex, with no other vertex inside.
bool IsEar(const std::vector<int>& ring, size_t cursor, const std::vector<P>& pts, double lenEps, double crossEps) {
    const size_t m = ring.size();
    const int ia = ring[(cursor + m - 1) % m], ib = ring[cursor], ic = ring[(cursor + 1) % m];
    const P &a = pts[ia], &b = pts[ib], &c = pts[ic];
    // Reflex and flat corners are no ears; cutting at a flat one would give a triangle without
    // area.
    if (Cross(a, b, c) <= crossEps) return false;
    const double tMinX = std::min({a.x, b.x, c.x}), tMaxX = std::max({a.x, b.x, c.x});
    const double tMinY = std::min({a.y, b.y, c.y}), tMaxY = std::max({a.y, b.y, c.y});
    for (size_t k = 0; k < m; ++k) {
        const int j = ring[k];
        if (j == ia || j == ib || j == ic) continue;
        const P& q = pts[j];
        // A cheap box test that spares most vertices the three cross products below.
        if (q.x < tMinX || q.x > tMaxX || q.y < tMinY || q.y > tMaxY) continue;
        // A vertex at the same place as a corner, as where a path touches itself, must not block
        // the ear.
        if (Same(q, a, lenEps) || Same(q, b, lenEps) || Same(q, c, lenEps)) continue;
        if (InTriangleOrOnEdge(a, b, c, q, crossEps)) return false;
    }
    return true;
}

// Ear clipping of the counter-clockwise outline into triangles; `warning` when part of it
// could not be split (the path crosses itself).
std::vector<std::vector<int>> ClipEars(const std::vector<P>& pts, double lenEps, double crossEps,
                                       std::string& warning) {
    std::vector<std::vector<int>> tris;
    std::vector<int> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    size_t cursor = 0;
    size_t sinceLastClip = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        // More than m misses in a row means every corner of the unchanged ring has been tried.
        if (sinceLastClip > m) {
            // No ear left: drop a flat vertex if there is one, else the path crosses itself.
            if (!DropFlatVertex(ring, pts, crossEps)) {
                warning =
                    "path intersects itself; " + std::to_string(m) + " vertices could not be split into convex pieces";
                break;
            }
            sinceLastClip = 0;
            cursor = 0;
            continue;
        }
        cursor %= m;
        if (IsEar(ring, cursor, pts, lenEps, crossEps)) {
            // Previous, current, next keeps the ring's counter-clockwise order, which
            // MergeNeighbours needs to match shared edges.
            tris.push_back({ring[(cursor + m - 1) % m], ring[cursor], ring[(cursor + 1) % m]});
            // The cursor is not advanced, so it now points at the following vertex; the modulo
            // above wraps it if the last one was removed.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(cursor));
            sinceLastClip = 0;
        } else {
            ++cursor;
            ++sinceLastClip;
        }
    }
    // The last three vertices form a triangle only if they enclose area. After the break above the
    // ring is longer than 3, so its remainder is left out.
    if (ring.size() == 3 && Cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > crossEps) tris.push_back(ring);
    return tris;
}

// Merges neighbours across shared diagonals while the union stays convex and has at most
// `maxVertices` corners; merged-away pieces are marked dead in `alive`.
void MergeNeighbours(std::vector<std::vector<int>>& pieces, std::vector<bool>& alive, const std::vector<P>& pts,
                     double crossEps, int maxVertices) {
    alive.assign(pieces.size(), true);
    // All pieces run counter-clockwise, so an edge a to b in one piece appears as b to a in the
    // piece across it.
    std::map<std::pair<int, int>, int> edgeOwner;  // directed edge -> piece
    for (int p = 0; p < int(pieces.size()); ++p)
        for (size_t k = 0; k < pieces[p].size(); ++k)
            edgeOwner[{pieces[p][k], pieces[p][(k + 1) % pieces[p].size()]}] = p;
    bool merged = true;
    // Each merge retires one piece, so the passes must come to an end.
    while (merged) {
        merged = false;
        for (int p = 0; p < int(pieces.size()); ++p) {
            if (!alive[p]) continue;
            for (size_t k = 0; k < pieces[p].size(); ++k) {
                const std::vector<int>& pp = pieces[p];
                const int a = pp[k], b = pp[(k + 1) % pp.size()];
                auto it = edgeOwner.find({b, a});
                if (it == edgeOwner.end() || it->second == p || !alive[it->second]) continue;
                const int q = it->second;
                const std::vector<int>& qq = pieces[q];
                const size_t mq = std::find(qq.begin(), qq.end(), b) - qq.begin();
                std::vector<int> joined;
                joined.reserve(pp.size() + qq.size() - 2);
                // The union starts at b, follows this piece round to a, then adds the neighbour's
                // vertices after its own b and a. With {0,1,2} and {0,2,3} sharing the edge 2 to
                // 0, that gives {0,1,2} and then 3.
                for (size_t s = 0; s < pp.size(); ++s) joined.push_back(pp[(k + 1 + s) % pp.size()]);
                for (size_t s = 2; s < qq.size(); ++s) joined.push_back(qq[(mq + s) % qq.size()]);
                // Only real corners count towards the limit, because Corners leaves the straight
                // ones out of the final piece.
                if (!IsConvex(joined, pts, crossEps) || CornerCount(joined, pts, crossEps) > maxVertices) continue;
                edgeOwner.erase({a, b});
                edgeOwner.erase({b, a});
                // The neighbour's remaining edges now belong to this piece; otherwise later
                // lookups would lead to a dead one and miss possible merges.
                for (size_t s = 0; s < qq.size(); ++s) {
                    auto e = edgeOwner.find({qq[s], qq[(s + 1) % qq.size()]});
                    if (e != edgeOwner.end() && e->second == q) e->second = p;
                }
                alive[q] = false;
                pieces[p] = std::move(joined);
                merged = true;
                // The vertex list was replaced, so k no longer fits it; the next pass tries this
                // piece again.
                break;
            }
        }
    }
}

// A piece's corners, collinear vertices left out.
Path2D Corners(const std::vector<int>& poly, const std::vector<P>& pts, double crossEps) {
    const size_t m = poly.size();
    Path2D piece;
    for (size_t i = 0; i < m; ++i) {
        const P& prev = pts[poly[(i + m - 1) % m]];
        const P& cur = pts[poly[i]];
        const P& next = pts[poly[(i + 1) % m]];
        if (std::abs(Cross(prev, cur, next)) > crossEps) piece.push_back({float(cur.x), float(cur.y)});
    }
    return piece;
}

}  // namespace

ConvexDecomposition DecomposeConvex(const Path2D& path, int maxVertices) {
    ConvexDecomposition out;
    // No polygon has fewer than three corners, so a smaller limit is raised to 3.
    maxVertices = std::max(3, maxVertices);
    std::vector<P> pts;
    pts.reserve(path.size());
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Vec2& v : path) {
        // Checked first, because a NaN or infinity would spoil the extent and every tolerance
        // derived from it.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            out.warning = "path has a non-finite vertex";
            return out;
        }
        pts.push_back({v.x, v.y});
        minX = std::min(minX, double(v.x));
        maxX = std::max(maxX, double(v.x));
        minY = std::min(minY, double(v.y));
        maxY = std::max(maxY, double(v.y));
    }
    const double extent = pts.empty() ? 0 : std::max(maxX - minX, maxY - minY);
    // Tolerances follow the size of the path: an extent of 100 gives 1e-5 for lengths and 1e-6 for
    // cross products. The lower bounds keep them above zero for tiny paths.
    const double lenEps = std::max(extent * 1e-7, 1e-9);
    const double crossEps = std::max(extent * extent * 1e-10, 1e-14);
    RemoveDegenerate(pts, lenEps, 1e-9);
    if (pts.size() < 3) {
        out.warning =
            "path has fewer than 3 distinct, non-collinear vertices (" + std::to_string(path.size()) + " given)";
        return out;
    }
    const double area = SignedAreaD(pts);
    // Also catches a crossing path whose lobes cancel out, such as (0,0), (1,1), (1,0), (0,1).
    if (std::abs(area) <= crossEps) {
        out.warning = "path encloses no area";
        return out;
    }
    // The ear and convexity tests read a left turn as convex, so a clockwise path has to be
    // reversed before them.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    // Clipping still gives convex pieces for a crossing path, but they need not match it.
    if (!IsSimple(pts)) out.warning = "path intersects itself; its pieces may not follow it";

    std::vector<int> all(pts.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    // A path that is already convex and small enough is returned whole, without clipping and
    // merging.
    if (static_cast<int>(pts.size()) <= maxVertices && IsConvex(all, pts, crossEps)) {
        Path2D piece;
        for (const P& p : pts) piece.push_back({float(p.x), float(p.y)});
        out.pieces.push_back(std::move(piece));
        return out;
    }

    std::vector<std::vector<int>> pieces = ClipEars(pts, lenEps, crossEps, out.warning);
    std::vector<bool> alive;
    MergeNeighbours(pieces, alive, pts, crossEps, maxVertices);
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (!alive[p]) continue;
        Path2D piece = Corners(pieces[p], pts, crossEps);
        // A sliver may have fewer than three corners once flat vertices are gone, and is then
        // dropped.
        if (piece.size() >= 3) out.pieces.push_back(std::move(piece));
    }
    return out;
}

namespace {

double PointSegmentDistance(const P& q, const P& a, const P& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the position of the nearest point along the segment, clamped to its ends. A segment of
    // zero length uses t = 0, which gives the distance to a.
    double t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// Marks in keep the points strictly between first and last that must stay; the caller marks the
// two ends itself. Each call keeps the point farthest from the chord if it is more than tol away,
// then treats both halves alike.
void DouglasPeucker(const std::vector<P>& p, size_t first, size_t last, double tol, std::vector<bool>& keep) {
    if (last <= first + 1) return;
    double best = -1;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = PointSegmentDistance(p[i], p[first], p[last]);
        if (d > best) {
            best = d;
            index = i;
        }
    }
    if (best > tol) {
        keep[index] = true;
        DouglasPeucker(p, first, index, tol, keep);
        DouglasPeucker(p, index, last, tol, keep);
    }
}

std::vector<P> SimplifyD(const std::vector<P>& p, double tol) {
    const size_t n = p.size();
    // A triangle has nothing to spare, and a tolerance of zero or less turns simplification off.
    if (n < 4 || tol <= 0) return p;
    // Split the loop at vertex 0 and the vertex farthest from it.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(p[i].x - p[0].x, p[i].y - p[0].y);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    std::vector<P> closed(p);
    // Repeating vertex 0 at index n lets the second half run back to the start. The output loop
    // stops before n, so the copy is not returned.
    closed.push_back(p[0]);
    std::vector<bool> keep(n + 1, false);
    keep[0] = keep[far] = keep[n] = true;
    DouglasPeucker(closed, 0, far, tol, keep);
    DouglasPeucker(closed, far, n, tol, keep);
    std::vector<P> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(p[i]);
    return out;
}

// Even-odd test with a ray towards positive x. Comparing the ends with one strict and one
// non-strict side counts a vertex at ray height once and skips horizontal edges, which would
// divide by zero.
bool InsidePolygon(const std::vector<P>& poly, const P& q) {
    bool in = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const P &a = poly[i], &b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

// Vertex 0 and the vertex farthest from it always survive, so a large tolerance can leave just two
// points.
Path2D SimplifyClosedPath(const Path2D& path, float tolerance) {
    std::vector<P> p;
    for (const Vec2& v : path) p.push_back({v.x, v.y});
    Path2D out;
    for (const P& q : SimplifyD(p, tolerance)) out.push_back({float(q.x), float(q.y)});
    return out;
}

std::vector<Path2D> TraceAlphaOutline(const uint8_t* rgba, int width, int height, const OutlineOptions& options,
                                      int strideBytes) {
    std::vector<Path2D> result;
    if (!rgba || width <= 0 || height <= 0) return result;
    if (strideBytes <= 0) strideBytes = width * 4;
    // Pixels beyond the image count as clear, so a shape touching the border still gets a closed
    // outline.
    auto solid = [&](int x, int row) {
        if (x < 0 || row < 0 || x >= width || row >= height) return false;
        return rgba[static_cast<size_t>(row) * strideBytes + static_cast<size_t>(x) * 4 + 3] >= options.alphaThreshold;
    };

    // Boundary edges on the corner lattice (y up), each with the solid side on its left, so
    // outer boundaries run counter-clockwise and holes clockwise.
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    const int lw = width + 1;
    std::vector<uint8_t> edges(static_cast<size_t>(lw) * (height + 1), 0);
    auto at = [&](int X, int Y) -> uint8_t& { return edges[static_cast<size_t>(Y) * lw + X]; };
    for (int row = 0; row < height; ++row) {
        // Rows run downwards but the lattice runs upwards: in an image 4 high, row 0 has its lower
        // edge at y = 3.
        const int yb = height - row - 1;
        for (int x = 0; x < width; ++x) {
            if (!solid(x, row)) continue;
            // Each bit stands for an edge leaving that corner: 1 right, 2 up, 4 left, 8 down,
            // matching the indices of kDx and kDy. A lone solid pixel sets all four and so forms
            // one loop.
            if (!solid(x, row + 1)) at(x, yb) |= 1;
            if (!solid(x + 1, row)) at(x + 1, yb) |= 2;
            if (!solid(x, row - 1)) at(x + 1, yb + 1) |= 4;
            if (!solid(x - 1, row)) at(x, yb + 1) |= 8;
        }
    }
    // The walk crosses edges off in this copy, while edges stays whole for choosing turns.
    std::vector<uint8_t> unused = edges;

    std::vector<std::vector<P>> outers;
    std::vector<P> probes;  // a solid pixel centre just left of each outer loop's first edge
    for (int Y = 0; Y <= height; ++Y) {
        for (int X = 0; X <= width; ++X) {
            // A corner where two solid pixels meet diagonally starts two edges, so it may have to
            // be visited more than once.
            while (unused[static_cast<size_t>(Y) * lw + X]) {
                const uint8_t bits = unused[static_cast<size_t>(Y) * lw + X];
                int dir = 0;
                while (!(bits & (1 << dir))) ++dir;
                const int startX = X, startY = Y, startDir = dir;
                std::vector<P> loop;
                int cx = X, cy = Y;
                while (true) {
                    loop.push_back({double(cx), double(cy)});
                    unused[static_cast<size_t>(cy) * lw + cx] &= static_cast<uint8_t>(~(1 << dir));
                    cx += kDx[dir];
                    cy += kDy[dir];
                    // Prefer turning left: diagonal neighbours stay separate regions.
                    const uint8_t out = at(cx, cy);
                    int next = -1;
                    // Left, straight on, then right, as steps added to the direction modulo 4.
                    // Turning back is not tried.
                    for (int turn : {1, 0, 3})
                        if (out & (1 << ((dir + turn) % 4))) {
                            next = (dir + turn) % 4;
                            break;
                        }
                    // Closing needs the starting direction as well as the starting point, because
                    // a loop can pass through a diagonal corner twice.
                    if (next < 0 || (cx == startX && cy == startY && next == startDir)) break;
                    if (!(unused[static_cast<size_t>(cy) * lw + cx] & (1 << next))) break;
                    dir = next;
                }
                // Holes run clockwise and have negative area. Dropping them fills them in.
                if (SignedAreaD(loop) <= 0) continue;  // a hole
                // Left of an edge heading `startDir` lies the solid pixel it bounds.
                const double px = startX + 0.5 * kDx[startDir] - 0.5 * kDy[startDir];
                const double py = startY + 0.5 * kDy[startDir] + 0.5 * kDx[startDir];
                // Merges runs of unit steps into single sides: a bar three pixels wide and one
                // high goes from 8 points to 4.
                RemoveDegenerate(loop, 1e-9, 1e-9);
                if (loop.size() < 3) continue;
                outers.push_back(std::move(loop));
                probes.push_back({px, py});
            }
        }
    }

    for (size_t i = 0; i < outers.size(); ++i) {
        // An island inside another region's hole is covered once holes are filled.
        bool nested = false;
        // Probes are pixel centres and loop vertices are whole numbers, so a probe never lies on
        // an edge and the test is clear-cut.
        for (size_t j = 0; j < outers.size() && !nested; ++j)
            if (j != i && InsidePolygon(outers[j], probes[i])) nested = true;
        if (nested) continue;
        const std::vector<P>& raw = outers[i];
        const double rawArea = SignedAreaD(raw);
        std::vector<P> best = raw;
        // Tries the requested tolerance and halves it until the result is acceptable. Starting
        // from 1.5 it tries 0.75, 0.375, 0.1875 and 0.09375 next, then gives up and keeps the raw
        // outline.
        for (double tol = options.tolerancePixels; tol > 0.05; tol *= 0.5) {
            std::vector<P> s = SimplifyD(raw, tol);
            RemoveDegenerate(s, 1e-9, 1e-9);
            // Simplifying can flatten a thin shape or make its sides cross, so the area may change
            // by a quarter at most and the loop must stay simple.
            if (s.size() >= 3 && std::abs(SignedAreaD(s) - rawArea) <= 0.25 * rawArea && IsSimple(s)) {
                best = std::move(s);
                break;
            }
        }
        Path2D path;
        path.reserve(best.size());
        // The pivot is a fraction of the size measured from the bottom left, and becomes the
        // origin. With width 64, pivot 0.5 and 32 pixels per unit, the right edge lands at (64 -
        // 32) / 32 = 1.
        const double ox = options.pivot.x * width, oy = options.pivot.y * height;
        // A scale of zero or less falls back to one pixel per unit, which avoids a division by
        // zero or a mirrored outline.
        const double ppu = options.pixelsPerUnit > 0 ? options.pixelsPerUnit : 1.0;
        for (const P& q : best) path.push_back({float((q.x - ox) / ppu), float((q.y - oy) / ppu)});
        result.push_back(std::move(path));
    }
    return result;
}

}  // namespace engine
