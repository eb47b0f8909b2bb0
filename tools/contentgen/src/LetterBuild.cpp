/*
 * Turns a rendered glyph and its authored guide points into tracing data: a fill sprite per
 * stroke, fill settings proven by simulated tracing, and the JSON that describes them. BuildLetter
 * renders the glyph, checks the guides against the ink, chooses the fills, and then divides the
 * ink among the strokes; WriteLetter saves that result. LetterPreview and CentredGuidePoints work
 * from the rendered glyph alone and serve the placing of guide points. Guide points are in units
 * with y upwards and the origin at the mask's centre, while masks and distance fields are in
 * pixels with y downwards. Strokes in the letter data and in the build are matched by index, so
 * both lists must keep the same order.
 */
#include "LetterBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/geometric.hpp>
#include <limits>

#include "Errors.h"
#include "Json.h"

namespace contentgen {

namespace {

constexpr int kPad = 6;                 // transparent border of every sprite, pixels
constexpr float kInkTolerance = 0.08f;  // how far off the ink a guide point may sit, units
// Looser than the limit for the points themselves, because a straight line between two good points
// cuts the inside of a bend.
constexpr float kSegmentTolerance = 0.12f;

std::string Fmt(float v, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    return buf;
}

std::string FmtPoint(Vec2 p) {
    return "(" + Fmt(p.x) + ", " + Fmt(p.y) + ")";
}

// Exact squared Euclidean distance transform in one dimension (lower envelope of parabolas).
void Edt1D(const std::vector<double>& f, std::vector<double>& d, int n) {
    // v holds the positions of the parabolas on the envelope, and z[k] to z[k + 1] is the range
    // where parabola v[k] is the lowest. The result must go to a different vector than f, since f
    // is still read while d is filled. For f = {0, 1e12, 1e12} the parabola at 0 wins everywhere
    // and d becomes {0, 1, 4}.
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    auto meet = [&](int q, int r) { return ((f[q] + double(q) * q) - (f[r] + double(r) * r)) / (2.0 * q - 2.0 * r); };
    for (int q = 1; q < n; ++q) {
        // A new parabola that meets the last one at or before the start of that one's range hides
        // it completely, so the last one is dropped and the meeting point is taken again with the
        // one before. The loop stops at k = 0 at the latest, because z[0] is minus infinity and s
        // is finite.
        double s = meet(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    // The second sweep reads the envelope from left to right. k only moves forward, which keeps
    // the whole transform linear in n.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        const double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Distance in pixels from every pixel to the nearest pixel where `target` holds.
std::vector<float> DistanceField(int w, int h, const std::vector<bool>& target) {
    // Large but finite: a true infinity would make the parabola intersections subtract infinity
    // from infinity and give NaN. If no pixel is a target, the distances come out at about a
    // million pixels or more.
    const double inf = 1e12;
    std::vector<double> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = target[i] ? 0.0 : inf;
    std::vector<double> f(std::max(w, h)), d(std::max(w, h));
    // Columns first, then rows over the column results. The values stay squared through both
    // passes, because squared horizontal and vertical distances add up; the root is taken once at
    // the end. A target 3 columns and 4 rows away gives 16 after the first pass, 25 after the
    // second and 5 in the output.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[y] = grid[size_t(y) * w + x];
        Edt1D(f, d, h);
        for (int y = 0; y < h; ++y) grid[size_t(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[x] = grid[size_t(y) * w + x];
        Edt1D(f, d, w);
        for (int x = 0; x < w; ++x) grid[size_t(y) * w + x] = d[x];
    }
    std::vector<float> out(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) out[i] = float(std::sqrt(grid[i]));
    return out;
}

float Sample(const std::vector<float>& field, int w, int h, Vec2 px) {
    // Nearest-pixel lookup. Points outside the mask take the value of the closest border pixel, so
    // a guide point far outside reads the distance at the border rather than its own.
    const int x = std::clamp(int(std::floor(px.x)), 0, w - 1), y = std::clamp(int(std::floor(px.y)), 0, h - 1);
    return field[size_t(y) * w + x];
}

// Bilinear sample at a pixel-space point (pixel centres at +0.5).
float SampleSmooth(const std::vector<float>& field, int w, int h, Vec2 px) {
    // Shifting by half a pixel puts whole numbers on pixel centres. A point at 3.5 reads column 3
    // alone, while 4.0 mixes columns 3 and 4 equally. Neighbours beyond the image repeat the
    // border value.
    const float fx = px.x - 0.5f, fy = px.y - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) { return field[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]; };
    return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
           (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

// 8-connected components of the pixels with any coverage; labels from 1, 0 = empty.
std::vector<int> Components(const GrayImage& m, int& count) {
    std::vector<int> label(m.pixels.size(), 0);
    count = 0;
    // An explicit stack replaces recursion, so a large piece of ink cannot exhaust the call stack.
    // A pixel is labelled when it is pushed, not when it is popped, which keeps it from being
    // pushed twice.
    std::vector<int> stack;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (!m.At(x, y) || label[size_t(y) * m.width + x]) continue;
            ++count;
            stack.push_back(y * m.width + x);
            label[size_t(y) * m.width + x] = count;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int cx = i % m.width, cy = i / m.width;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= m.width || ny >= m.height) continue;
                        const size_t j = size_t(ny) * m.width + nx;
                        if (m.pixels[j] && !label[j]) {
                            label[j] = count;
                            stack.push_back(int(j));
                        }
                    }
            }
        }
    return label;
}

std::string Where(const LetterData& l, size_t stroke) {
    // The field path is for finding the entry in the JSON, and the stroke number in brackets
    // counts from 1 for the reader.
    return l.strokes[stroke].field + " (" + l.Label() + ", stroke " + std::to_string(stroke + 1) + ")";
}

}  // namespace

float LetterGlyph::DistanceToInk(Vec2 u) const {
    // Zero for a point on an ink pixel, meaning coverage of at least 128. Elsewhere it is the
    // distance from the containing pixel's centre to the nearest ink pixel's centre, converted to
    // units.
    return Sample(gapDistance, mask.width, mask.height, ToPixel(u)) / pixelsPerUnit;
}

float LetterGlyph::DepthInInk(Vec2 u) const {
    // Interpolated, unlike DistanceToInk, because the centring code compares depths at steps finer
    // than a pixel and would otherwise see flat stairs.
    return SampleSmooth(inkDistance, mask.width, mask.height, ToPixel(u)) / pixelsPerUnit;
}

LetterGlyph RenderLetterGlyph(FontFile& font, const LetterSet& set, const LetterData& letter) {
    const GlyphMask g = font.RenderChar(letter.character, set.pixelsPerEm);
    // The bounds start inverted, so the first covered pixel sets all four, and x1 stays at -1 when
    // the glyph is empty. Any coverage above zero counts, which keeps the faint anti-aliased rim
    // inside the crop.
    int x0 = g.mask.width, y0 = g.mask.height, x1 = -1, y1 = -1;
    for (int y = 0; y < g.mask.height; ++y)
        for (int x = 0; x < g.mask.width; ++x)
            if (g.mask.At(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) Fail(font.path(), "", "draws nothing for " + letter.Label());
    LetterGlyph out;
    out.pixelsPerUnit = set.pixelsPerUnit;
    out.mask = GrayImage(x1 - x0 + 1 + 2 * kPad, y1 - y0 + 1 + 2 * kPad);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.mask.Ref(x - x0 + kPad, y - y0 + kPad) = g.mask.At(x, y);
    // The unit origin is the centre of the padded crop, not the font's own origin, so guide points
    // depend on the glyph's bounding box. Another font, or a different size relative to the units,
    // moves the ink under them.
    out.originX = out.mask.width / 2.f;
    out.originY = out.mask.height / 2.f;
    // The baseline row is carried into the crop and then measured upwards from the centre. With
    // g.top = 50, y0 = 10 and a padded height of 72, the row is 46 and the centre 36, so at 100
    // pixels per unit the baseline is -0.1.
    const float baselinePx = float(g.top - y0 + kPad);
    out.baseline = (out.originY - baselinePx) / out.pixelsPerUnit;

    const size_t n = out.mask.pixels.size();
    // The two fields split the pixels at half coverage: inkDistance grows from the edge into the
    // ink and is zero outside it, gapDistance grows away from the ink and is zero on it. The
    // padding guarantees that there are blank pixels to measure to.
    std::vector<bool> ink(n), blank(n);
    for (size_t i = 0; i < n; ++i) {
        ink[i] = out.mask.pixels[i] >= 128;
        blank[i] = !ink[i];
    }
    out.inkDistance = DistanceField(out.mask.width, out.mask.height, blank);
    out.gapDistance = DistanceField(out.mask.width, out.mask.height, ink);
    return out;
}

namespace {

void CheckOnInk(const LetterGlyph& glyph, const LetterSet& set, const LetterData& l) {
    for (size_t k = 0; k < l.strokes.size(); ++k) {
        const auto& pts = l.strokes[k].points;
        for (size_t i = 0; i < pts.size(); ++i) {
            const float off = glyph.DistanceToInk(pts[i]);
            if (off > kInkTolerance)
                Fail(set.file, Where(l, k) + ".points[" + std::to_string(i) + "]",
                     "guide point " + FmtPoint(pts[i]) + " is " + Fmt(off) + " units off the glyph's ink");
        }
        for (size_t i = 1; i < pts.size(); ++i) {
            const float len = glm::length(pts[i] - pts[i - 1]);
            // Samples lie at least 0.03 units apart and skip both ends, which the loop above has
            // checked. A segment of 0.1 units gives n = 3 and tests the points at one third and
            // two thirds; one shorter than 0.06 units has no inner samples.
            const int n = std::max(1, int(len / 0.03f));
            for (int s = 1; s < n; ++s) {
                const Vec2 q = pts[i - 1] + (pts[i] - pts[i - 1]) * (float(s) / n);
                const float off = glyph.DistanceToInk(q);
                if (off > kSegmentTolerance)
                    Fail(set.file, Where(l, k) + ".points[" + std::to_string(i) + "]",
                         "the way from the previous guide point leaves the ink at " + FmtPoint(q) +
                             ": add guide points along the bend");
            }
        }
    }
}

// The completion offset and origin for a radial stroke, proven by tracing it.
struct FillCandidate {
    FillSettings fill;
    bool ok = false;
    std::string why;
};

// Requires completion for every combination of centroid, finger radius and path, where the path is
// either the straight guide points or the smooth curve. The first failure ends the search and
// describes itself in `why`; on success `why` is left as it was.
bool TraceAll(const StrokeData& s, const std::vector<Vec2>& poly, const std::vector<Vec2>& centroids,
              const FillSettings& fill, std::string& why) {
    for (const Vec2& c : centroids)
        for (float radius : kPointRadii)
            for (const auto* path : {&s.points, &poly}) {
                const TraceResult r = SimulateFillTrace(s.points, *path, c, fill, radius);
                if (!r.completed) {
                    why = "a finger following the guide points ends with a fill of " + Fmt(r.finalFill) +
                          " and never reaches the completion offset " + Fmt(fill.completeOffset);
                    return false;
                }
            }
    return true;
}

// Sets completion slightly before the angle of the last guide point, so that the finger need not
// reach it exactly. The margin is half the angle between the last two points, held to 0.5 to 6
// degrees: with the points at 280 and 300 degrees it is 6, and the offset is 294 / 360, about
// 0.817. The stroke needs at least two points.
float RadialCompleteOffset(const StrokeData& s, Vec2 c, const FillSettings& f) {
    const auto& p = s.points;
    const float end = RadialAngle(p.back(), c, f.clockwise, f.origin);
    const float prev = RadialAngle(p[p.size() - 2], c, f.clockwise, f.origin);
    const float margin = std::clamp(0.5f * (end - prev), 0.5f, 6.f);
    return std::clamp((end - margin) / 360.f, 0.01f, 1.f);
}

// Chooses the fill's direction, origin and completion amount, and fails the build when no choice
// can be completed by tracing. Values given in the stroke data take precedence over computed ones
// but still have to pass the trace. A Point stroke has no path to follow and is returned without
// one.
FillSettings ComputeFill(const StrokeData& s, const std::vector<Vec2>& poly, Vec2 centroid,
                         const std::vector<Vec2>& centroids, float sweep, const std::string& file,
                         const std::string& where) {
    FillSettings f;
    f.method = s.fill;
    if (s.fill == FillMethod::Point) {
        f.completeOffset = s.completeOffset.value_or(1.f);
        return f;
    }
    if (s.fill == FillMethod::Linear) {
        const Vec2 a = s.points.front(), b = s.points.back();
        const float prev = LinearAmount(s.points[s.points.size() - 2], a, b);
        // Completion lies before the end by half the last step, held to 2 to 5 percent of the
        // length. If the second-last point is at 0.92, half of the remaining 0.08 gives an offset
        // of 0.96.
        f.completeOffset = s.completeOffset.value_or(1.f - std::clamp(0.5f * (1.f - prev), 0.02f, 0.05f));
        // The image fills from the edge nearest the start, along the stroke's main axis.
        if (std::abs(b.x - a.x) >= std::abs(b.y - a.y))
            f.origin = b.x < a.x ? RadialOrigin::Right : RadialOrigin::Left;
        else
            f.origin = b.y < a.y ? RadialOrigin::Top : RadialOrigin::Bottom;
        std::string why;
        if (!TraceAll(s, poly, centroids, f, why)) Fail(file, where, why);
        return f;
    }
    // A negative sweep around the centroid is a clockwise stroke. The direction is fixed before
    // the origins are ranked, since the angles depend on it.
    f.clockwise = s.clockwise.value_or(sweep < 0);
    std::vector<RadialOrigin> order;
    if (s.fillOrigin) {
        order.push_back(*s.fillOrigin);
    } else {
        // Best first: the origin just behind the start point, so the fill opens under the finger.
        std::vector<std::pair<float, RadialOrigin>> ranked;
        for (RadialOrigin o : {RadialOrigin::Bottom, RadialOrigin::Right, RadialOrigin::Top, RadialOrigin::Left}) {
            // A start angle of 20 from one origin gives the key 20. From the others it is 110, 200
            // and 290, whose keys are 1250, 1160 and 1070. Adding 1000 puts every origin with a
            // start angle of 75 degrees or more after those below it, and among them the ones
            // closest to a full turn come first.
            const float a0 = RadialAngle(s.points.front(), centroid, f.clockwise, o);
            const float rank = a0 < 75.f ? a0 : a0 - 360.f;  // a little behind the origin beats far ahead
            ranked.push_back({rank >= 0 ? rank : 1000.f - rank, o});
        }
        std::sort(ranked.begin(), ranked.end(), [](auto& x, auto& y) { return x.first < y.first; });
        for (auto& r : ranked) order.push_back(r.second);
    }
    // The first origin that passes the trace is used. When all fail, the message kept is that of
    // the best-ranked origin, since that one is closest to what the stroke looks like.
    std::string firstWhy;
    for (RadialOrigin o : order) {
        FillSettings candidate = f;
        candidate.origin = o;
        candidate.completeOffset = s.completeOffset.value_or(RadialCompleteOffset(s, centroid, candidate));
        std::string why;
        if (TraceAll(s, poly, centroids, candidate, why)) return candidate;
        if (firstWhy.empty())
            firstWhy = why + " (radial, " + std::string(candidate.clockwise ? "clockwise" : "counter-clockwise") +
                       " from the " + RadialOriginName(o) + ", the stroke sweeps " + Fmt(std::abs(sweep), 0) +
                       " degrees around its centroid " + FmtPoint(centroid) + ")";
    }
    Fail(file, where, firstWhy);
}

// Whether the fill image shows a sprite pixel (x, y) at fill amount `fill`.
bool Shown(const StrokeBuild& b, int x, int y, float ppu, float fill) {
    // Sprites are square, so half the width serves both axes. The vertical term is reversed
    // because rows count downwards and units upwards.
    const float half = b.sprite.width / 2.f;
    switch (b.fill.method) {
        case FillMethod::Point:
            return true;
        case FillMethod::Radial: {
            const Vec2 u = b.spriteCentre + Vec2(x + 0.5f - half, half - (y + 0.5f)) / ppu;
            return RadialAngle(u, b.spriteCentre, b.fill.clockwise, b.fill.origin) / 360.f <= fill;
        }
        case FillMethod::Linear: {
            // The pixel centre as a fraction of the sprite, measured from the edge where the fill
            // begins. The pixel counts as shown once the fill amount reaches that fraction.
            const float tx = (x + 0.5f) / b.sprite.width, ty = (y + 0.5f) / b.sprite.height;
            float along = 0;
            switch (b.fill.origin) {
                case RadialOrigin::Left:
                    along = tx;
                    break;
                case RadialOrigin::Right:
                    along = 1 - tx;
                    break;
                case RadialOrigin::Top:
                    along = ty;
                    break;
                case RadialOrigin::Bottom:
                    along = 1 - ty;
                    break;
            }
            return along <= fill;
        }
    }
    return true;
}

// How much of the stroke's ink the fill shows by the time the stroke completes.
float RevealedShare(const StrokeBuild& b, float ppu) {
    // Pixels count by their coverage, so soft edges weigh less than solid ink. A sprite without
    // ink reports 1 instead of dividing by zero.
    double total = 0, shown = 0;
    for (int y = 0; y < b.sprite.height; ++y)
        for (int x = 0; x < b.sprite.width; ++x) {
            const float a = b.sprite.At(x, y) / 255.f;
            if (a <= 0) continue;
            total += a;
            if (Shown(b, x, y, ppu, b.fill.completeOffset)) shown += a;
        }
    return total > 0 ? float(shown / total) : 1.f;
}

// Arc length along the polyline at the point nearest to p.
float ArcAt(const std::vector<Vec2>& poly, Vec2 p) {
    float best = 1e9f, bestArc = 0, walked = 0;
    for (size_t i = 1; i < poly.size(); ++i) {
        const Vec2 a = poly[i - 1], ab = poly[i] - a;
        const float len2 = glm::dot(ab, ab);
        // The nearest point is limited to the segment, and a segment of zero length uses its
        // start.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        const float d = glm::length(p - (a + t * ab));
        // The small margin makes the earlier arc win when two places are equally near, for
        // instance at a crossing or where one segment ends and the next begins.
        if (d < best - 1e-4f) best = d, bestArc = walked + t * std::sqrt(len2);
        walked += std::sqrt(len2);
    }
    return bestArc;
}

// How closely the fill follows the finger: over a trace along the guide curve, the share of the
// stroke's ink that is shown exactly when the finger has passed it, averaged over the frames.
float FillTracking(const StrokeBuild& b, const StrokeData& s, float ppu) {
    if (b.fill.method == FillMethod::Point || b.polyline.size() < 2) return 1.f;
    struct Px {
        int x, y;
        float arc, weight;
    };
    std::vector<Px> px;
    // Every third pixel in both directions is enough for a share, and it cuts the polyline
    // searches to about a ninth. Pixels of half coverage or less are left out.
    const float half = b.sprite.width / 2.f;
    for (int y = 0; y < b.sprite.height; y += 3)
        for (int x = 0; x < b.sprite.width; x += 3)
            if (const float a = b.sprite.At(x, y) / 255.f; a > 0.5f) {
                const Vec2 u = b.spriteCentre + Vec2(x + 0.5f - half, half - (y + 0.5f)) / ppu;
                px.push_back({x, y, ArcAt(b.polyline, u), a});
            }
    const auto frames = TraceFill(s.points, b.polyline, b.centroid, b.fill, kSuggestedPointRadius, 0.1f);
    double sum = 0;
    int n = 0;
    for (const TraceFrame& f : frames) {
        // Frames before the first guide point has been traced say nothing about how the fill
        // follows, so they are kept out of the average.
        if (f.traced == 0) continue;
        double agree = 0, total = 0;
        for (const Px& p : px) {
            total += p.weight;
            // A pixel agrees when it is shown and already passed, or hidden and still ahead. The
            // 0.05 units of slack accept ink just in front of the finger.
            if (Shown(b, p.x, p.y, ppu, f.fill) == (p.arc <= f.arc + 0.05f)) agree += p.weight;
        }
        sum += total > 0 ? agree / total : 1;
        ++n;
    }
    return n ? float(sum / n) : 1.f;
}

}  // namespace

LetterBuild BuildLetter(FontFile& font, const LetterSet& set, const LetterData& l) {
    LetterBuild out;
    out.glyph = RenderLetterGlyph(font, set, l);
    const LetterGlyph& g = out.glyph;
    CheckOnInk(g, set, l);

    for (size_t k = 0; k < l.strokes.size(); ++k) {
        const StrokeData& s = l.strokes[k];
        StrokeBuild b;
        b.polyline = GuidePolyline(s.points);
        b.centroid = GuideCentroid(s.points);
        b.sweep = SweptAngle(b.polyline, b.centroid);
        // The depth at the deepest guide point is taken as half the stroke's width, so one point
        // on the centre line is enough for a good value.
        float depth = 0;
        for (Vec2 p : s.points) depth = std::max(depth, g.DepthInInk(p));
        b.width = 2 * depth;
        // The centroid the game computes shifts a little with the letter's on-screen scale.
        std::vector<Vec2> centroids{b.centroid};
        for (float scale : {0.5f, 2.f}) {
            std::vector<Vec2> scaled;
            // Each scaled centroid is divided back to the original scale, leaving only the shift
            // that scaling causes. ComputeFill then has to find settings that complete around all
            // three centres.
            for (Vec2 p : s.points) scaled.push_back(p * scale);
            centroids.push_back(GuideCentroid(scaled) / scale);
        }
        b.fill = ComputeFill(s, b.polyline, b.centroid, centroids, b.sweep, set.file, Where(l, k));
        out.strokes.push_back(std::move(b));
    }

    // Every ink pixel goes to one stroke: the only stroke touching its piece of ink, or, where
    // strokes share a piece, the stroke whose guide curve is nearest.
    int pieces = 0;
    const std::vector<int> label = Components(g.mask, pieces);
    std::vector<std::vector<int>> strokesOfPiece(pieces + 1);
    for (size_t k = 0; k < l.strokes.size(); ++k)
        for (Vec2 p : l.strokes[k].points) {
            // Links a stroke to each piece of ink that its guide points lie on or near. The search
            // takes the nearest pixel of at least half coverage within 12 pixels to each side,
            // because a point may sit slightly off the ink. Label 0 means nothing was found and is
            // not recorded, and a stroke is listed once per piece.
            Vec2 px = g.ToPixel(p);
            int best = 0;
            float bestD = 1e9f;
            for (int dy = -12; dy <= 12; ++dy)
                for (int dx = -12; dx <= 12; ++dx) {
                    const int x = int(px.x) + dx, y = int(px.y) + dy;
                    if (x < 0 || y < 0 || x >= g.mask.width || y >= g.mask.height) continue;
                    const int lab = label[size_t(y) * g.mask.width + x];
                    const float d = float(dx * dx + dy * dy);
                    if (lab && g.mask.At(x, y) >= 128 && d < bestD) bestD = d, best = lab;
                }
            auto& list = strokesOfPiece[best];
            if (best && std::find(list.begin(), list.end(), int(k)) == list.end()) list.push_back(int(k));
        }
    // Ink is summed as coverage, so 20 means the equivalent of 20 solid pixels. Unclaimed pieces
    // up to that size are treated as specks and go to the nearest stroke below; larger ones stop
    // the build. The reported position is the last pixel scanned in the piece.
    std::vector<double> pieceInk(pieces + 1, 0.0);
    std::vector<Vec2> piecePoint(pieces + 1);
    for (int y = 0; y < g.mask.height; ++y)
        for (int x = 0; x < g.mask.width; ++x)
            if (int lab = label[size_t(y) * g.mask.width + x]) {
                pieceInk[lab] += g.mask.At(x, y) / 255.0;
                piecePoint[lab] = g.ToUnits(x + 0.5f, y + 0.5f);
            }
    for (int p = 1; p <= pieces; ++p)
        if (strokesOfPiece[p].empty() && pieceInk[p] > 20)
            Fail(set.file, l.field + " (" + l.Label() + ")",
                 "the ink near " + FmtPoint(piecePoint[p]) +
                     " belongs to no stroke: a dot or piece without guide points");

    // Stays -1 for pixels without coverage. Each covered pixel gets a single owner, so the stroke
    // sprites do not overlap and together reproduce the glyph's mask.
    std::vector<int> owner(g.mask.pixels.size(), -1);
    for (int y = 0; y < g.mask.height; ++y)
        for (int x = 0; x < g.mask.width; ++x) {
            const size_t i = size_t(y) * g.mask.width + x;
            if (!g.mask.pixels[i]) continue;
            const Vec2 u = g.ToUnits(x + 0.5f, y + 0.5f);
            const auto& candidates = strokesOfPiece[label[i]];
            // With a single candidate the distance is not consulted, so a dot close to another
            // stroke's curve keeps its own ink.
            if (candidates.size() == 1) {
                owner[i] = candidates[0];
                continue;
            }
            int best = -1;
            float bestD = 1e9f;
            for (size_t k = 0; k < l.strokes.size(); ++k) {
                // An empty candidate list lets every stroke compete, which is how small unclaimed
                // specks find an owner.
                if (!candidates.empty() && std::find(candidates.begin(), candidates.end(), int(k)) == candidates.end())
                    continue;
                const float d = DistanceToPolyline(u, out.strokes[k].polyline);
                if (d < bestD) bestD = d, best = int(k);
            }
            owner[i] = best;
        }

    for (size_t k = 0; k < l.strokes.size(); ++k) {
        StrokeBuild& b = out.strokes[k];
        const Vec2 c = g.ToPixel(b.centroid);
        // The sprite is centred on the centroid because a radial fill turns around the sprite's
        // centre. Rounding to a whole pixel allows the mask to be copied without resampling.
        const int sx = int(std::lround(c.x)), sy = int(std::lround(c.y));
        // Half the side must reach the farthest owned pixel in any direction. Both edges of a
        // pixel are measured, as pixel x covers x to x + 1. With sx = 20 and ink in columns 12 to
        // 25 the reaches are 8 and 6, so half is 8, or 10 with the two-pixel border, provided the
        // rows reach no farther.
        int half = 1;
        for (int y = 0; y < g.mask.height; ++y)
            for (int x = 0; x < g.mask.width; ++x)
                if (owner[size_t(y) * g.mask.width + x] == int(k))
                    half = std::max(
                        {half, std::abs(x + 1 - sx), std::abs(sx - x), std::abs(y + 1 - sy), std::abs(sy - y)});
        half += 2;
        b.sprite = GrayImage(2 * half, 2 * half);
        for (int y = 0; y < b.sprite.height; ++y)
            for (int x = 0; x < b.sprite.width; ++x) {
                const int mx = sx - half + x, my = sy - half + y;
                // The square can extend past the glyph's mask when the centroid lies near a side;
                // those sprite pixels stay transparent.
                if (mx < 0 || my < 0 || mx >= g.mask.width || my >= g.mask.height) continue;
                const size_t i = size_t(my) * g.mask.width + mx;
                if (owner[i] == int(k)) b.sprite.Ref(x, y) = g.mask.pixels[i];
            }
        // Taken from the rounded pixel, not from the exact centroid, so that the sprite lines up
        // with the glyph. It must be set before the two measurements below, which place the
        // sprite's pixels with it.
        b.spriteCentre = g.ToUnits(float(sx), float(sy));
        b.revealed = RevealedShare(b, g.pixelsPerUnit);
        b.tracking = FillTracking(b, l.strokes[k], g.pixelsPerUnit);
        // Poor tracking is only a warning: the stroke has already been shown to complete, but its
        // fill runs visibly ahead of the finger or behind it.
        if (b.fill.method != FillMethod::Point && b.tracking < 0.7f)
            out.warnings.push_back(Where(l, k) + ": the " + FillMethodName(b.fill.method) +
                                   " fill follows the finger over only " + Fmt(b.tracking * 100, 0) +
                                   "% of the stroke (" + Fmt(b.revealed * 100, 0) + "% shown at completion)");
    }
    return out;
}

namespace {

void WriteSprite(const std::string& outDir, const std::string& name, const RgbaImage& image, bool readable) {
    const std::string base = outDir + "/sprites/" + name;
    // The name may contain folders, such as "letters/", so the parent of the full path is created.
    // Existing folders are left alone.
    std::filesystem::create_directories(std::filesystem::path(base).parent_path());
    WritePng(base + ".png", image);
    json meta = {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}};
    if (readable) meta["readable"] = true;
    SaveJsonFile(base + ".json", meta);
}

// Rounds to three decimals to keep the JSON short; 0.81667 is written as 0.817.
double R3(double v) {
    return std::round(v * 1000) / 1000;
}

json P(Vec2 p) {
    return json::array({R3(p.x), R3(p.y)});
}

// Circles along every stroke that cover the ink with room for a finger.
json HitAreas(const LetterBuild& b) {
    json out = json::array();
    const float step = 0.5f, margin = 0.5f;
    for (const StrokeBuild& s : b.strokes) {
        const auto& poly = s.polyline;
        // A dot has no length to walk along, so one circle covers it, with its depth enlarged by
        // 1.6 before the margin is added.
        if (poly.size() == 1) {
            out.push_back({{"center", P(poly[0])}, {"radius", R3(b.glyph.DepthInInk(poly[0]) * 1.6f + margin)}});
            continue;
        }
        // Distance walked since the last circle, carried across segments so that the spacing
        // ignores where the polyline's vertices fall. After a segment of 0.7 with a circle at 0.5
        // the carry is 0.2, and the next circle comes 0.3 into the following segment. It stays
        // below the step, so a segment of zero length places nothing and is not divided by.
        float carry = 0;
        out.push_back({{"center", P(poly[0])}, {"radius", R3(s.width / 2 + margin)}});
        for (size_t i = 1; i < poly.size(); ++i) {
            const Vec2 a = poly[i - 1], d = poly[i] - a;
            const float len = glm::length(d);
            float t = step - carry;
            while (t <= len) {
                const Vec2 q = a + d * (t / len);
                out.push_back(
                    {{"center", P(q)}, {"radius", R3(std::max(b.glyph.DepthInInk(q), s.width / 2) + margin)}});
                t += step;
            }
            carry = len - (t - step);
        }
        // The end gets its own circle even if the last regular one is close, so the final stretch
        // is not left uncovered.
        out.push_back({{"center", P(poly.back())}, {"radius", R3(s.width / 2 + margin)}});
    }
    return out;
}

}  // namespace

json WriteLetter(const std::string& outDir, const LetterSet& set, const LetterData& l, int index,
                 const LetterBuild& b) {
    const float ppu = set.pixelsPerUnit;
    WriteSprite(outDir, "letters/" + l.latin, WhiteFromMask(b.glyph.mask), false);
    // Thumbnail: the glyph fitted into a square, for grids and buttons.
    const int thumb = 192;
    const RgbaImage full = WhiteFromMask(b.glyph.mask);
    // The longer side is scaled to 176 pixels, leaving at least 8 on each side. A glyph of 352 by
    // 88 becomes 176 by 44 and is drawn at (8, 74).
    const float scale = float(thumb - 16) / std::max(full.width, full.height);
    const int tw = std::max(1, int(std::lround(full.width * scale))),
              th = std::max(1, int(std::lround(full.height * scale)));
    RgbaImage square(thumb, thumb, {255, 255, 255, 0});
    square.Draw(Resize(full, tw, th), (thumb - tw) / 2, (thumb - th) / 2);
    WriteSprite(outDir, "thumbnails/" + l.latin, square, true);

    json strokes = json::array();
    int pointIndex = 0;  // letter-wide index of each stroke's first guide point
    for (size_t k = 0; k < b.strokes.size(); ++k) {
        const StrokeBuild& s = b.strokes[k];
        const StrokeData& d = l.strokes[k];
        const std::string sprite = "letters/" + l.latin + "-" + std::to_string(k + 1);
        WriteSprite(outDir, sprite, WhiteFromMask(s.sprite), false);
        json pts = json::array();
        for (Vec2 p : d.points) pts.push_back(P(p));
        // The range includes both ends and continues over the whole letter. A stroke of three
        // points followed by a dot gives "Path-0-2" and "Dot-3-3".
        const int from = pointIndex, to = pointIndex + int(d.points.size()) - 1;
        pointIndex = to + 1;
        const std::string prefix = s.fill.method == FillMethod::Point ? "Dot-" : "Path-";
        json j = {{"name", prefix + std::to_string(from) + "-" + std::to_string(to)},
                  {"from", from},
                  {"to", to},
                  {"fillMethod", FillMethodName(s.fill.method)},
                  {"points", pts},
                  {"centroid", P(s.centroid)},
                  {"fillSprite", sprite},
                  {"fillCenter", P(s.spriteCentre)},
                  {"fillSize", R3(s.sprite.width / ppu)},
                  {"completeOffset", R3(s.fill.completeOffset)},
                  {"length", R3(PolylineLength(s.polyline))},
                  {"width", R3(s.width)}};
        if (s.fill.method == FillMethod::Radial) {
            j["fillKind"] = "Radial360";
            // Radial origins are written with the enum's own numbers, so reordering RadialOrigin
            // changes the output. Linear fills below use a separate 0 or 1 that depends on the
            // axis.
            j["fillOrigin"] = int(s.fill.origin);
            j["fillOriginName"] = RadialOriginName(s.fill.origin);
            j["clockwise"] = s.fill.clockwise;
            j["sweep"] = R3(s.sweep);
        } else if (s.fill.method == FillMethod::Linear) {
            const bool horizontal = s.fill.origin == RadialOrigin::Left || s.fill.origin == RadialOrigin::Right;
            j["fillKind"] = horizontal ? "Horizontal" : "Vertical";
            // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
            j["fillOrigin"] = (s.fill.origin == RadialOrigin::Right || s.fill.origin == RadialOrigin::Top) ? 1 : 0;
            j["fillOriginName"] = RadialOriginName(s.fill.origin);
            j["clockwise"] = false;
        } else {
            j["fillKind"] = "Simple";
            j["fillOrigin"] = 0;
            j["clockwise"] = false;
        }
        strokes.push_back(j);
    }
    const Vec2 size = b.glyph.SizeUnits();
    // Sprite names are relative to the sprites folder and carry no extension, matching what
    // WriteSprite was given above. The speech and vowel entries are names built from the latin
    // name; this function writes no such files.
    return {
        {"index", index},
        {"char", l.text},
        {"latin", l.latin},
        {"title", l.text + "-" + l.latin},
        {"name", l.name},
        {"sprite", "letters/" + l.latin},
        {"thumbnail", "thumbnails/" + l.latin},
        {"size", P(size)},
        {"baseline", R3(b.glyph.baseline)},
        {"speech", "letters/" + l.latin},
        {"vowels", {"vowels/" + l.latin + "-fatha", "vowels/" + l.latin + "-kasra", "vowels/" + l.latin + "-damma"}},
        {"pointRadius", R3(kSuggestedPointRadius)},
        {"hitAreas", HitAreas(b)},
        {"strokes", strokes}};
}

namespace {

// The preview picks from these by stroke index modulo 6, so the count there has to change with
// this list.
const Color8 kStrokeColors[] = {{214, 39, 40, 255},   {31, 119, 180, 255}, {44, 160, 44, 255},
                                {148, 103, 189, 255}, {255, 127, 14, 255}, {23, 190, 207, 255}};

}  // namespace

RgbaImage LetterPreview(const LetterGlyph& g, const LetterData& l, FontFile& labels) {
    const int margin = 60;
    RgbaImage img(g.mask.width + 2 * margin, g.mask.height + 2 * margin, {255, 255, 255, 255});
    auto toImg = [&](Vec2 u) {
        Vec2 p = g.ToPixel(u);
        return Vec2(p.x + margin, p.y + margin);
    };
    // Glyph in grey.
    img.DrawMask(g.mask, margin, margin, {200, 200, 200, 255});
    // Grid every half unit, labelled every unit.
    const Vec2 lo = g.ToUnits(0, float(g.mask.height)), hi = g.ToUnits(float(g.mask.width), 0);
    // Starts at the half unit at or below the left edge: -1.3 begins at -1.5.
    for (float x = std::floor(lo.x * 2) / 2; x <= hi.x; x += 0.5f) {
        const bool whole = std::abs(x - std::round(x)) < 0.01f;
        const float px = toImg({x, 0}).x;
        img.Line(px, float(margin / 2), px, float(img.height - margin / 2), whole ? 1.5f : 0.7f,
                 whole ? Color8{120, 120, 120, 160} : Color8{160, 160, 160, 110});
        if (whole) labels.DrawText(img, Fmt(x, 0), px, float(margin / 2 - 4), 16, {60, 60, 60, 255}, 0.5f);
    }
    for (float y = std::floor(lo.y * 2) / 2; y <= hi.y; y += 0.5f) {
        const bool whole = std::abs(y - std::round(y)) < 0.01f;
        const float py = toImg({0, y}).y;
        img.Line(float(margin / 2), py, float(img.width - margin / 2), py, whole ? 1.5f : 0.7f,
                 whole ? Color8{120, 120, 120, 160} : Color8{160, 160, 160, 110});
        if (whole) labels.DrawText(img, Fmt(y, 0), float(margin / 2 - 6), py + 6, 16, {60, 60, 60, 255}, 1.f);
    }
    // Centre line: ridge pixels of the distance to the ink's edge.
    const int w = g.mask.width;
    // The outermost pixels are skipped because each test reads all four neighbours.
    for (int y = 1; y + 1 < g.mask.height; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            const float d = g.inkDistance[size_t(y) * w + x];
            if (d < 4) continue;
            const float l0 = g.inkDistance[size_t(y) * w + x - 1], r0 = g.inkDistance[size_t(y) * w + x + 1];
            const float u0 = g.inkDistance[size_t(y - 1) * w + x], d0 = g.inkDistance[size_t(y + 1) * w + x];
            // A ridge pixel is at least as deep as both neighbours on one axis and deeper than one
            // of them. In a row of depths 3, 5, 5, 3 both fives are marked, so strokes of even
            // width keep their line, while the inside of a wider plateau is not marked. Depths
            // under 4 pixels were dropped above to keep thin rims and corners clear.
            if ((d > l0 && d >= r0) || (d >= l0 && d > r0) || (d > u0 && d >= d0) || (d >= u0 && d > d0))
                img.Blend(x + margin, y + margin, {40, 40, 160, 255}, 0.8f);
        }
    // Guide points and curves.
    for (size_t k = 0; k < l.strokes.size(); ++k) {
        const Color8 c = kStrokeColors[k % 6];
        const auto poly = GuidePolyline(l.strokes[k].points);
        for (size_t i = 1; i < poly.size(); ++i) {
            const Vec2 a = toImg(poly[i - 1]), e = toImg(poly[i]);
            img.Line(a.x, a.y, e.x, e.y, 2.f, c);
        }
        const auto& pts = l.strokes[k].points;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2 p = toImg(pts[i]);
            img.FillCircle(p.x, p.y, 4.f, c);
            labels.DrawText(img, std::to_string(i), p.x + 5, p.y - 5, 13, {0, 0, 0, 255});
        }
        const Vec2 cc = toImg(GuideCentroid(l.strokes[k].points));
        img.Line(cc.x - 8, cc.y, cc.x + 8, cc.y, 2.f, c);
        img.Line(cc.x, cc.y - 8, cc.x, cc.y + 8, 2.f, c);
    }
    labels.DrawText(img, l.latin, 8, float(img.height - 10), 20, {0, 0, 0, 255});
    return img;
}

namespace {

// Centripetal-free Catmull-Rom through the points, resampled evenly by arc length.
std::vector<Vec2> Resample(const std::vector<Vec2>& pts, float spacing) {
    // A single point has no curve and is returned unchanged. The spacing must be above zero, which
    // the caller checks.
    if (pts.size() < 2) return pts;
    std::vector<Vec2> dense;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // At the first and last segment the missing outer neighbour is replaced by the end point
        // itself, so the curve still passes through both ends.
        const Vec2 p0 = pts[i > 0 ? i - 1 : 0], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, pts.size() - 1)];
        for (int k = 0; k < 50; ++k) {
            const float t = k / 50.f, t2 = t * t, t3 = t2 * t;
            dense.push_back(0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                                    (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3));
        }
    }
    dense.push_back(pts.back());
    const float total = PolylineLength(dense);
    // Rounding the count up makes the real spacing at most the requested one. A curve of 2.3 with
    // a spacing of 0.5 gives five steps of 0.46 and six points, both ends included.
    const int n = std::max(1, int(std::ceil(total / spacing)));
    std::vector<Vec2> out{dense.front()};
    float walked = 0;
    int next = 1;
    for (size_t i = 1; i < dense.size() && next < n; ++i) {
        const float seg = glm::length(dense[i] - dense[i - 1]);
        // One dense segment may hold several targets, hence the inner loop. Targets up to `walked`
        // have already been placed, so a segment of zero length does not enter the loop and cause
        // a division by zero.
        while (next < n && walked + seg >= total * next / n) {
            const float t = (total * next / n - walked) / seg;
            out.push_back(dense[i - 1] + (dense[i] - dense[i - 1]) * t);
            ++next;
        }
        walked += seg;
    }
    out.push_back(dense.back());
    return out;
}

// True at and next to a point where the stroke turns back on itself: across-the-stroke
// directions are meaningless there.
bool NearSharpTurn(const std::vector<Vec2>& p, size_t i) {
    // Looks at the turn at the point and at its two neighbours; the ends of the stroke have no
    // turn. A dot product below 0.3 means a change of direction of more than about 72 degrees.
    // Segments of zero length are skipped because they cannot be normalized.
    for (size_t j = (i > 0 ? i - 1 : 0); j <= std::min(i + 1, p.size() - 1); ++j) {
        if (j == 0 || j + 1 >= p.size()) continue;
        const Vec2 a = p[j] - p[j - 1], b = p[j + 1] - p[j];
        if (glm::length(a) > 0 && glm::length(b) > 0 && glm::dot(glm::normalize(a), glm::normalize(b)) < 0.3f)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::vector<Vec2>> CentredGuidePoints(const LetterGlyph& g, const LetterData& l, float spacing) {
    std::vector<std::vector<Vec2>> out;
    for (const StrokeData& s : l.strokes) {
        std::vector<Vec2> moved = spacing > 0 && s.points.size() > 1 ? Resample(s.points, spacing) : s.points;
        // Twice: the second pass measures across the stroke with the first pass's directions.
        for (int pass = 0; pass < 2; ++pass) {
            // The pass reads directions from this copy while `moved` is rebuilt, so points already
            // shifted do not affect their successors within the same pass.
            const std::vector<Vec2> p = moved;
            moved.clear();
            for (size_t i = 0; i < p.size(); ++i) {
                Vec2 best = p[i];
                float bestDepth = g.DepthInInk(p[i]);
                if (p.size() == 1) {
                    // A dot: climb to the deepest point nearby.
                    for (float dy = -0.5f; dy <= 0.5f; dy += 0.01f)
                        for (float dx = -0.5f; dx <= 0.5f; dx += 0.01f) {
                            const Vec2 q = p[i] + Vec2(dx, dy);
                            const float d = g.DepthInInk(q);
                            // The small threshold keeps the point from wandering over a flat top
                            // on differences that are only rounding.
                            if (d > bestDepth + 1e-4f) bestDepth = d, best = q;
                        }
                } else {
                    // Midway between the ink's two edges across the stroke; where an edge is not
                    // found close by (a junction, a cap), the point stays.
                    const Vec2 t = glm::normalize(p[std::min(i + 1, p.size() - 1)] - p[i > 0 ? i - 1 : 0]);
                    // The stroke's direction, taken from the point's neighbours, turned by 90
                    // degrees: this is the line along which the ink's edges are sought.
                    const Vec2 n(-t.y, t.x);
                    auto edge = [&](float sign) {
                        for (float o = 0; o <= 1.0f; o += 0.005f)
                            if (g.DistanceToInk(p[i] + n * (o * sign)) > 0) return o;
                        return -1.f;
                    };
                    // Offsets to the edge on either side, or -1 where the ink goes on for more
                    // than a unit. With a = 0.30 and b = 0.10 the point moves 0.10 along n,
                    // leaving 0.20 on both sides.
                    const float a = edge(1.f), b = edge(-1.f);
                    if (g.DistanceToInk(p[i]) == 0 && a >= 0 && b >= 0 && !NearSharpTurn(p, i)) {
                        best = p[i] + n * ((a - b) / 2);
                        // Along the stroke the deepest point across it is the centre line, also in
                        // bends; at the ends the ink's centre line forks, so the midpoint stays.
                        if (i > 0 && i + 1 < p.size()) {
                            bestDepth = g.DepthInInk(best);
                            const Vec2 mid = best;
                            // The search runs from edge to edge but accepts only points within 0.3
                            // units of the midpoint, so a guide point is not drawn into a wider
                            // junction. A gain in depth must exceed 0.001 to count.
                            for (float o = -b; o <= a; o += 0.005f) {
                                const Vec2 q = p[i] + n * o;
                                const float d = g.DepthInInk(q);
                                if (d > bestDepth + 1e-3f && glm::length(q - mid) < 0.3f) bestDepth = d, best = q;
                            }
                        }
                    }
                }
                // Hundredths of a unit keep the points short enough to edit by hand. The last
                // point is kept even when it is nearer than 0.15 to the one before, so that the
                // stroke does not lose its end.
                const Vec2 rounded{std::round(best.x * 100) / 100, std::round(best.y * 100) / 100};
                // Centring can pull neighbours together where strokes meet; keep one of them.
                if (moved.empty() || glm::length(rounded - moved.back()) >= 0.15f || i + 1 == p.size())
                    moved.push_back(rounded);
            }
        }
        out.push_back(moved);
    }
    return out;
}

}  // namespace contentgen
