#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
constexpr float kTwoPi = 2.0f * kPi;

void PushVertex(Mesh& out, Vec2 pos, Color c, Vec2 uv) {
    out.vertices.push_back({pos, c, uv});
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}  // 90 degrees counter-clockwise

// Where a ray from p (inside the unit square) leaves the square.
Vec2 ExitPoint(Vec2 p, Vec2 d) {
    constexpr float eps = 1e-6f;
    float t = 1e30f;
    if (d.x > eps) t = std::min(t, (1 - p.x) / d.x);
    if (d.x < -eps) t = std::min(t, -p.x / d.x);
    if (d.y > eps) t = std::min(t, (1 - p.y) / d.y);
    if (d.y < -eps) t = std::min(t, -p.y / d.y);
    Vec2 q = p + d * t;
    return {std::clamp(q.x, 0.0f, 1.0f), std::clamp(q.y, 0.0f, 1.0f)};
}

struct RadialSetup {
    Vec2 pivot;
    float start;  // radians, counter-clockwise from +x
    float sweep;  // radians for a full fill
};

RadialSetup Radial(FillMethod m, int origin, bool clockwise) {
    origin &= 3;
    if (m == FillMethod::Radial360) {
        static const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
        return {{0.5f, 0.5f}, starts[origin], kTwoPi};
    }
    // Radial90 and Radial180 cover the same angular range per origin, [lo, lo + sweep]; a
    // clockwise fill starts at its far end.
    static const float lows[4] = {0.0f, -0.5f * kPi, kPi, 0.5f * kPi};
    static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const Vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    bool quarter = m == FillMethod::Radial90;
    float sweep = quarter ? 0.5f * kPi : kPi;
    float lo = lows[origin];
    return {quarter ? corners[origin] : edges[origin], clockwise ? lo + sweep : lo, sweep};
}
}  // namespace

void BuildQuad(const Rect& r, const Rect& uv, Color c, Mesh& out) {
    // Top-left first: the software renderer blits a quad split along this diagonal directly.
    uint32_t b = out.nextIndex();
    PushVertex(out, {r.xMin(), r.yMax()}, c, {uv.xMin(), uv.yMax()});
    PushVertex(out, {r.xMax(), r.yMax()}, c, {uv.xMax(), uv.yMax()});
    PushVertex(out, {r.xMax(), r.yMin()}, c, {uv.xMax(), uv.yMin()});
    PushVertex(out, {r.xMin(), r.yMin()}, c, {uv.xMin(), uv.yMin()});
    out.AddQuad(b, b + 1, b + 2, b + 3);
}

void BuildSlicedQuad(const Rect& r, const Rect& uv, glm::vec4 e, glm::vec4 ue, Color c, Mesh& out) {
    // Corners too big for the rect shrink in proportion, as a rounded card drawn small would.
    if (const float w = e.x + e.z; w > r.width && w > 0) e.x *= r.width / w, e.z *= r.width / w;
    if (const float h = e.y + e.w; h > r.height && h > 0) e.y *= r.height / h, e.w *= r.height / h;
    const float xs[4] = {r.xMin(), r.xMin() + e.x, r.xMax() - e.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + e.y, r.yMax() - e.w, r.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + ue.x, uv.xMax() - ue.z, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + ue.y, uv.yMax() - ue.w, uv.yMax()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            BuildQuad(Rect::MinMax(xs[col], ys[row], xs[col + 1], ys[row + 1]),
                      Rect::MinMax(us[col], vs[row], us[col + 1], vs[row + 1]), c, out);
        }
}

void BuildSpriteQuad(const Sprite& sprite, Color color, bool flipX, bool flipY, Mesh& out) {
    Rect r = sprite.bounds();
    Rect uv = sprite.uvRect();
    // Mirroring about the pivot is the same as mirroring the bounds and swapping the uv ends.
    if (flipX) {
        r.x = -r.xMax();
        uv = {uv.xMax(), uv.y, -uv.width, uv.height};
    }
    if (flipY) {
        r.y = -r.yMax();
        uv = {uv.x, uv.yMax(), uv.width, -uv.height};
    }
    BuildQuad(r, uv, color, out);
}

std::vector<Vec2> FilledPolygon(const FillSettings& fill) {
    float amount = Clamp01(fill.amount);
    if (!(amount > 0)) return {};
    if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
        bool fromFar = (fill.origin & 1) == 1;
        float lo = fromFar ? 1 - amount : 0, hi = fromFar ? 1 : amount;
        if (fill.method == FillMethod::Horizontal) return {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}};
        return {{0, lo}, {1, lo}, {1, hi}, {0, hi}};
    }
    if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    RadialSetup s = Radial(fill.method, fill.origin, fill.clockwise);
    float dir = fill.clockwise ? -1.0f : 1.0f;
    float sweep = s.sweep * amount;
    constexpr float eps = 1e-5f;

    // The square is star-shaped from the pivot, so the wedge is a fan: pivot, the start ray's
    // exit, the corners strictly inside the wedge in sweep order, the end ray's exit.
    struct Corner {
        float rel;
        Vec2 p;
    };
    Corner inside[4];
    int n = 0;
    static const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
        Vec2 d = c - s.pivot;
        if (Length(d) < eps) continue;
        float rel = (std::atan2(d.y, d.x) - s.start) * dir;
        rel = std::fmod(rel, kTwoPi);
        if (rel < 0) rel += kTwoPi;
        if (rel > kTwoPi - eps) rel = 0;
        if (rel > eps && rel < sweep - eps) inside[n++] = {rel, c};
    }
    for (int i = 1; i < n; ++i)  // at most three corners: insertion sort
        for (int j = i; j > 0 && inside[j].rel < inside[j - 1].rel; --j) std::swap(inside[j], inside[j - 1]);

    std::vector<Vec2> poly;
    poly.reserve(n + 3);
    poly.push_back(s.pivot);
    poly.push_back(ExitPoint(s.pivot, {std::cos(s.start), std::sin(s.start)}));
    for (int i = 0; i < n; ++i) poly.push_back(inside[i].p);
    float end = s.start + dir * sweep;
    poly.push_back(ExitPoint(s.pivot, {std::cos(end), std::sin(end)}));
    return poly;
}

void BuildFilledQuad(const Rect& rect, const Rect& uv, Color color, const FillSettings& fill, Mesh& out) {
    float amount = Clamp01(fill.amount);
    if (!(amount > 0)) return;
    auto sub = [&](float x0, float y0, float x1, float y1) {
        BuildQuad(
            Rect::MinMax(rect.x + x0 * rect.width, rect.y + y0 * rect.height, rect.x + x1 * rect.width,
                         rect.y + y1 * rect.height),
            Rect::MinMax(uv.x + x0 * uv.width, uv.y + y0 * uv.height, uv.x + x1 * uv.width, uv.y + y1 * uv.height),
            color, out);
    };
    if (amount >= 1) {
        BuildQuad(rect, uv, color, out);
        return;
    }
    if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
        bool fromFar = (fill.origin & 1) == 1;
        float lo = fromFar ? 1 - amount : 0, hi = fromFar ? 1 : amount;
        if (fill.method == FillMethod::Horizontal)
            sub(lo, 0, hi, 1);
        else
            sub(0, lo, 1, hi);
        return;
    }
    // The lines through the pivot cut the image into up to four rectangles, one per quarter
    // turn. Quarters the sweep covers whole go out as plain quads (the software renderer blits
    // those directly); only the quarter the sweep ends in needs a fan.
    RadialSetup s = Radial(fill.method, fill.origin, fill.clockwise);
    const float dir = fill.clockwise ? -1.0f : 1.0f;
    const float sweep = s.sweep * amount;
    constexpr float eps = 1e-5f;
    const Vec2 p = s.pivot;
    struct Quarter {
        float x0, y0, x1, y1;  // the rectangle, normalised
        Vec2 corner;           // its corner away from the pivot
    };
    const Quarter quarters[4] = {
        {p.x, p.y, 1, 1, {1, 1}}, {0, p.y, p.x, 1, {0, 1}}, {0, 0, p.x, p.y, {0, 0}}, {p.x, 0, 1, p.y, {1, 0}}};
    auto wrap = [](float a) {
        a = std::fmod(a, kTwoPi);
        if (a < 0) a += kTwoPi;
        return a > kTwoPi - eps ? 0.0f : a;
    };
    auto exitAt = [&](float rel) {
        float a = s.start + dir * rel;
        return ExitPoint(p, {std::cos(a), std::sin(a)});
    };
    auto emit = [&](Vec2 n) { PushVertex(out, rect.PointAt(n), color, uv.PointAt(n)); };
    for (int k = 0; k < 4; ++k) {
        const Quarter& q = quarters[k];
        if (q.x1 - q.x0 < eps || q.y1 - q.y0 < eps) continue;
        // The quarter's angular range, measured along the sweep from its start.
        float lo = static_cast<float>(k) * 0.5f * kPi, hi = lo + 0.5f * kPi;
        float r0 = wrap(dir > 0 ? lo - s.start : s.start - hi);
        for (float base : {r0, r0 - kTwoPi}) {
            float a = std::max(base, 0.0f), b = std::min(base + 0.5f * kPi, sweep);
            if (b - a < eps) continue;
            if (a - base < eps && base + 0.5f * kPi - b < eps) {
                sub(q.x0, q.y0, q.x1, q.y1);
                continue;
            }
            uint32_t first = out.nextIndex();
            emit(p);
            emit(exitAt(a));
            Vec2 d = q.corner - p;
            float cornerRel = wrap((std::atan2(d.y, d.x) - s.start) * dir);
            if (cornerRel > a + eps && cornerRel < b - eps) {
                emit(q.corner);
                emit(exitAt(b));
                out.AddFan(first, 4);
            } else {
                emit(exitAt(b));
                out.AddFan(first, 3);
            }
        }
    }
}

// ---- strokes ----

namespace {
// A fan around `center` from angle a0 turning by `turn` (signed radians).
void Arc(Mesh& out, Vec2 center, float radius, float a0, float turn, Color c, int arcSegments) {
    float wanted = std::ceil(std::fabs(turn) / kPi * static_cast<float>(arcSegments));
    int steps = wanted >= 1 && wanted < 256 ? static_cast<int>(wanted) : 1;
    uint32_t b = out.nextIndex();
    PushVertex(out, center, c, {0.5f, 0.5f});
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + turn * static_cast<float>(i) / static_cast<float>(steps);
        PushVertex(out, center + Vec2(std::cos(a), std::sin(a)) * radius, c, {0.5f, 0.5f});
    }
    out.AddFan(b, static_cast<uint32_t>(steps + 2));
}
// The stroke's points without repeats (they have no direction) or broken ones, and each one's
// distance along the stroke; the stroke's length.
float CleanStrokePoints(std::span<const Vec2> points, float width, std::vector<Vec2>& pts, std::vector<float>& along) {
    pts.clear();
    along.clear();
    float total = 0;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // a broken point is dropped, not drawn
        if (!pts.empty()) {
            float d = Length(p - pts.back());
            if (d <= 1e-6f * std::max(1.0f, width)) continue;
            total += d;
        }
        pts.push_back(p);
        along.push_back(total);
    }
    return total;
}

// Replaces the points by `split` (and their distances by `splitAlong`).
void TakeSplit(std::vector<Vec2>& pts, std::vector<float>& along, std::vector<Vec2>& split,
               std::vector<float>& splitAlong) {
    pts.swap(split);
    along.swap(splitAlong);
}

// Splits spans where the gradient has a key, so every key's colour shows where it belongs.
void SplitAtGradientKeys(const Gradient& gradient, float total, std::vector<Vec2>& pts, std::vector<float>& along,
                         std::vector<float>& keys, std::vector<Vec2>& split, std::vector<float>& splitAlong) {
    keys.clear();
    for (auto& k : gradient.colorKeys)
        if (k.time > 0 && k.time < 1) keys.push_back(k.time);
    for (auto& k : gradient.alphaKeys)
        if (k.time > 0 && k.time < 1) keys.push_back(k.time);
    if (keys.empty()) return;
    std::sort(keys.begin(), keys.end());
    split.assign(1, pts[0]);
    splitAlong.assign(1, 0.0f);
    size_t k = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        float t0 = along[i - 1] / total, t1 = along[i] / total;
        for (; k < keys.size() && keys[k] < t1; ++k) {
            if (keys[k] <= t0) continue;
            float f = (keys[k] - t0) / (t1 - t0);
            split.push_back(pts[i - 1] + (pts[i] - pts[i - 1]) * f);
            splitAlong.push_back(keys[k] * total);
        }
        split.push_back(pts[i]);
        splitAlong.push_back(along[i]);
    }
    TakeSplit(pts, along, split, splitAlong);
}

bool GradientIsConstant(const Gradient& gradient) {
    bool constant = true;
    for (auto& k : gradient.colorKeys) constant = constant && k.color == gradient.colorKeys.front().color;
    for (auto& k : gradient.alphaKeys) constant = constant && k.alpha == gradient.alphaKeys.front().alpha;
    return constant;
}

// Flat colours: one colour per span, spans short enough (`step` of the length) that neighbours
// barely differ.
void SplitForFlatColours(float step, float total, std::vector<Vec2>& pts, std::vector<float>& along,
                         std::vector<Vec2>& split, std::vector<float>& splitAlong) {
    split.assign(1, pts[0]);
    splitAlong.assign(1, 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) {
        float dt = (along[i] - along[i - 1]) / total;
        int pieces = std::min(1024, static_cast<int>(std::ceil(dt / step)));
        for (int k = 1; k < pieces; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(pieces);
            split.push_back(pts[i - 1] + (pts[i] - pts[i - 1]) * f);
            splitAlong.push_back(along[i - 1] + (along[i] - along[i - 1]) * f);
        }
        split.push_back(pts[i]);
        splitAlong.push_back(along[i]);
    }
    TakeSplit(pts, along, split, splitAlong);
}

// Lays a cleaned stroke of two points or more into the mesh: one quad per span. A gentle bend
// shares a mitred pair of vertices between its two spans (no extra triangles: the software
// renderer pays per triangle); a sharp bend, or one whose spans are too short for the mitre,
// ends each span square and fills the outer wedge with an arc (the inner side overlaps).
// Pieces meet at shared vertices with no vertex in the middle of another piece's edge, so the
// rasteriser leaves no hairline cracks.
class StrokeMesher {
public:
    StrokeMesher(Mesh& out, const std::vector<Vec2>& pts, const std::vector<float>& along, float total,
                 const Gradient& gradient, float halfWidth, bool flat, int arcSegments)
        : out_(out),
          pts_(pts),
          along_(along),
          total_(total),
          gradient_(gradient),
          h_(halfWidth),
          flat_(flat),
          arcSegments_(arcSegments) {}

    void Build() {
        const size_t n = pts_.size();
        const Vec2 d0 = DirOf(0);
        End start{Vertex(pts_[0] + Perp(d0) * h_, ColorAt(0)), Vertex(pts_[0] - Perp(d0) * h_, ColorAt(0))};
        // Start cap: a half disc behind the first point, fanned from its left corner so it shares
        // the span's whole end edge.
        JoinArc(start.l, start.l, start.r, pts_[0], std::atan2(d0.x, -d0.y), kPi, ColorAt(0));
        for (size_t i = 1; i < n; ++i) {
            Vec2 da = DirOf(i - 1);
            Color c = ColorAt(i);
            if (i + 1 == n) {
                End e{Vertex(pts_[i] + Perp(da) * h_, c), Vertex(pts_[i] - Perp(da) * h_, c)};
                Span(start, e, i - 1);
                // End cap: right corner, ahead, left corner.
                JoinArc(e.r, e.r, e.l, pts_[i], std::atan2(-da.x, da.y), kPi, c);
                break;
            }
            start = Join(start, i, da, DirOf(i), c);
        }
    }

private:
    struct End {
        uint32_t l, r;
        int64_t c = -1;  // a vertex on the centreline when a round join meets this end
    };

    Color ColorAt(size_t i) const { return gradient_.Evaluate(along_[i] / total_); }
    Vec2 DirOf(size_t seg) const {
        Vec2 d = pts_[seg + 1] - pts_[seg];
        return d / Length(d);
    }
    float SegLength(size_t seg) const { return along_[seg + 1] - along_[seg]; }
    uint32_t Vertex(Vec2 p, Color c) {
        uint32_t i = out_.nextIndex();
        PushVertex(out_, p, c, {0.5f, 0.5f});
        return i;
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { out_.indices.insert(out_.indices.end(), {a, b, c}); }

    // The span from end `a` to end `b` of segment `seg`.
    void Span(End a, End b, size_t seg) {
        if (flat_) {
            // Own copies of the corners in the span's colour; same positions, so no cracks.
            Color c = gradient_.Evaluate((along_[seg] + along_[seg + 1]) * 0.5f / total_);
            auto copy = [&](uint32_t v) { return Vertex(out_.vertices[v].position, c); };
            auto centre = [&](int64_t v) { return v < 0 ? int64_t{-1} : int64_t{copy(static_cast<uint32_t>(v))}; };
            a = {copy(a.l), copy(a.r), centre(a.c)};
            b = {copy(b.l), copy(b.r), centre(b.c)};
        }
        if (a.c < 0 && b.c < 0) {
            out_.AddQuad(a.l, b.l, b.r, a.r);
        } else if (a.c < 0) {
            auto bc = static_cast<uint32_t>(b.c);
            Tri(a.l, b.l, bc), Tri(a.l, bc, a.r), Tri(a.r, bc, b.r);
        } else if (b.c < 0) {
            auto ac = static_cast<uint32_t>(a.c);
            Tri(ac, a.l, b.l), Tri(ac, b.l, b.r), Tri(ac, b.r, a.r);
        } else {
            auto ac = static_cast<uint32_t>(a.c), bc = static_cast<uint32_t>(b.c);
            Tri(a.l, b.l, bc), Tri(a.l, bc, ac), Tri(ac, bc, b.r), Tri(ac, b.r, a.r);
        }
    }

    // A fan from `first` around `center` turning by `turn` to `last`: the two ends are existing
    // vertices, only the points in between are new.
    void JoinArc(uint32_t hub, uint32_t first, uint32_t last, Vec2 center, float a0, float turn, Color c) {
        float wanted = std::ceil(std::fabs(turn) / kPi * static_cast<float>(arcSegments_));
        int steps = wanted >= 1 && wanted < 256 ? static_cast<int>(wanted) : 1;
        uint32_t prev = first;
        for (int i = 1; i < steps; ++i) {
            float a = a0 + turn * static_cast<float>(i) / static_cast<float>(steps);
            uint32_t next = Vertex(center + Vec2(std::cos(a), std::sin(a)) * h_, c);
            if (hub != prev) Tri(hub, prev, next);
            prev = next;
        }
        if (hub != prev) Tri(hub, prev, last);
    }

    // The span arriving at point i (direction `da`) and the join to the next one (direction
    // `db`); the end the next span starts from.
    End Join(End start, size_t i, Vec2 da, Vec2 db, Color c) {
        float turn = std::atan2(Cross(da, db), da.x * db.x + da.y * db.y);
        float reach = h_ * std::tan(std::fabs(turn) * 0.5f);  // how far the mitre's inner corner runs back
        if (std::fabs(turn) < 0.5f && reach <= SegLength(i - 1) && reach <= SegLength(i)) {
            Vec2 m = Perp(da) + Perp(db);
            m /= Length(m);
            Vec2 off = m * (h_ / (m.x * Perp(db).x + m.y * Perp(db).y));
            End e{Vertex(pts_[i] + off, c), Vertex(pts_[i] - off, c)};
            Span(start, e, i - 1);
            return e;
        }
        uint32_t centre = Vertex(pts_[i], c);
        End e{Vertex(pts_[i] + Perp(da) * h_, c), Vertex(pts_[i] - Perp(da) * h_, c), centre};
        End next{Vertex(pts_[i] + Perp(db) * h_, c), Vertex(pts_[i] - Perp(db) * h_, c), centre};
        Span(start, e, i - 1);
        if (std::fabs(turn) < 1e-3f) return next;
        // Turning left (counter-clockwise) opens a gap on the right, and the other way round.
        if (turn > 0)
            JoinArc(centre, e.r, next.r, pts_[i], std::atan2(-da.x, da.y), turn, c);
        else
            JoinArc(centre, e.l, next.l, pts_[i], std::atan2(da.x, -da.y), turn, c);
        return next;
    }

    Mesh& out_;
    const std::vector<Vec2>& pts_;
    const std::vector<float>& along_;
    float total_;
    const Gradient& gradient_;
    float h_;
    bool flat_;
    int arcSegments_;
};
}  // namespace

void BuildLineStrip(std::span<const Vec2> points, float width, const Gradient& gradient, Mesh& out, int arcSegments,
                    float flatColorStep) {
    if (points.empty() || !(width > 0)) return;
    arcSegments = std::max(arcSegments, 1);
    const float h = width * 0.5f;
    // Scratch storage is kept between calls: strokes are rebuilt every frame.
    static thread_local std::vector<Vec2> pts, split;
    static thread_local std::vector<float> along, keys, splitAlong;
    const float total = CleanStrokePoints(points, width, pts, along);
    if (pts.empty()) return;
    if (pts.size() == 1) {
        Arc(out, pts[0], h, 0, kTwoPi, gradient.Evaluate(0), 2 * arcSegments);
        return;
    }
    SplitAtGradientKeys(gradient, total, pts, along, keys, split, splitAlong);
    const bool flat = flatColorStep > 0 && !GradientIsConstant(gradient);
    if (flat) SplitForFlatColours(flatColorStep, total, pts, along, split, splitAlong);
    StrokeMesher(out, pts, along, total, gradient, h, flat, arcSegments).Build();
}

// ---- splines ----

namespace {
Vec2 CentripetalPoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float u) {
    // Barry-Goldman pyramid with knot spacing |d|^0.5; tiny spans are widened to stay finite.
    auto knot = [](Vec2 a, Vec2 b) { return std::max(std::sqrt(Length(b - a)), 1e-4f); };
    float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    float t = t1 + (t2 - t1) * u;
    Vec2 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    Vec2 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    Vec2 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    Vec2 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    Vec2 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}
}  // namespace

void SampleCatmullRom(std::span<const Vec2> c, int samplesPerSegment, std::vector<Vec2>& out, bool closed) {
    out.clear();
    const size_t n = c.size();
    if (n < 2) {
        out.assign(c.begin(), c.end());
        return;
    }
    samplesPerSegment = std::max(samplesPerSegment, 1);
    auto at = [&](long i) -> Vec2 {
        if (closed) return c[static_cast<size_t>(((i % long(n)) + long(n)) % long(n))];
        // Open ends: mirror the neighbour so the curve leaves the end point straight.
        if (i < 0) return c[0] * 2.0f - c[1];
        if (i >= long(n)) return c[n - 1] * 2.0f - c[n - 2];
        return c[static_cast<size_t>(i)];
    };
    long segments = closed ? long(n) : long(n) - 1;
    for (long s = 0; s < segments; ++s) {
        Vec2 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
        for (int k = 0; k < samplesPerSegment; ++k) {
            float u = static_cast<float>(k) / static_cast<float>(samplesPerSegment);
            out.push_back(k == 0 ? p1 : CentripetalPoint(p0, p1, p2, p3, u));
        }
    }
    out.push_back(closed ? c[0] : c[n - 1]);
}

void BuildSplineStrip(std::span<const Vec2> control, float width, Color color, Mesh& out, int samplesPerSegment,
                      bool closed) {
    if (control.size() < 2 || !(width > 0)) return;
    static thread_local std::vector<Vec2> raw, pts;  // kept between calls: wires change every frame
    static thread_local std::vector<float> along;
    pts.clear();
    SampleCatmullRom(control, samplesPerSegment, raw, closed);
    for (Vec2 p : raw)
        if (pts.empty() || Length(p - pts.back()) > 1e-6f) pts.push_back(p);
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    along.assign(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Length(pts[i] - pts[i - 1]);
    const float total = along[n - 1];
    const float h = width * 0.5f;
    uint32_t b = out.nextIndex();
    for (size_t i = 0; i < n; ++i) {
        Vec2 dPrev = i > 0 ? pts[i] - pts[i - 1] : pts[1] - pts[0];
        Vec2 dNext = i + 1 < n ? pts[i + 1] - pts[i] : pts[n - 1] - pts[n - 2];
        dPrev /= Length(dPrev);
        dNext /= Length(dNext);
        Vec2 tangent = dPrev + dNext;
        float tl = Length(tangent);
        tangent = tl > 1e-6f ? tangent / tl : dNext;
        Vec2 nrm = Perp(tangent);
        // Mitre so the band keeps its width through a bend, capped for hairpins.
        float cosHalf = std::max(nrm.x * Perp(dNext).x + nrm.y * Perp(dNext).y, 0.5f);
        Vec2 off = nrm * (h / cosHalf);
        float u = total > 0 ? along[i] / total : 0;
        PushVertex(out, pts[i] + off, color, {u, 1});
        PushVertex(out, pts[i] - off, color, {u, 0});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        uint32_t l0 = b + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        out.AddQuad(r0, r1, l1, l0);
    }
}

}  // namespace engine
