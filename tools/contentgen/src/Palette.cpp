#include "Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace contentgen {

namespace {

// Alpha in the top byte, so sorting keys puts the translucent entries first (a short tRNS chunk).
uint32_t Key(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

Color8 FromKey(uint32_t k) {
    return {uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k), uint8_t(k >> 24)};
}

using Premul = std::array<float, 4>;

Premul ToPremul(Color8 c) {
    const float a = c.a / 255.f;
    return {c.r * a, c.g * a, c.b * a, float(c.a)};
}

Color8 FromPremul(const Premul& p) {
    const int a = int(std::lround(std::clamp(p[3], 0.f, 255.f)));
    if (a == 0) return {255, 255, 255, 0};
    auto channel = [&](float v) { return uint8_t(std::lround(std::clamp(v * 255.f / float(a), 0.f, 255.f))); };
    return {channel(p[0]), channel(p[1]), channel(p[2]), uint8_t(a)};
}

float Distance2(const Premul& a, const Premul& b) {
    float d = 0;
    for (int c = 0; c < 4; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
    return d;
}

struct Entry {
    Premul colour;
    uint32_t key;
    double weight;
};

struct Box {
    size_t begin, end;
    double error;  // weighted squared distance from the mean: how much a split would gain
    int axis;      // the channel that varies most
    Premul mean;
    bool opaque;  // all its colours are opaque (boxes never mix opaque and translucent ones)
};

Box MakeBox(const std::vector<Entry>& e, size_t begin, size_t end) {
    Box b{begin, end, 0, 0, {0, 0, 0, 0}, e[begin].colour[3] == 255.f};
    double w = 0, sum[4] = {0, 0, 0, 0}, sq[4] = {0, 0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        w += e[i].weight;
        for (int c = 0; c < 4; ++c) {
            sum[c] += e[i].colour[c] * e[i].weight;
            sq[c] += double(e[i].colour[c]) * e[i].colour[c] * e[i].weight;
        }
    }
    double most = -1;
    for (int c = 0; c < 4; ++c) {
        const double mean = sum[c] / w;
        const double var = std::max(0.0, sq[c] - mean * sum[c]);
        b.mean[c] = float(mean);
        b.error += var;
        if (var > most) most = var, b.axis = c;
    }
    return b;
}

// Finds the entry of palette[first, end) nearest to a colour without measuring every entry: the
// entries are sorted by their brightness (the colour's projection on the grey diagonal), and a
// search from the colour's own brightness outwards stops where the brightness gap alone is
// further than the best match. The same answer as measuring all of them (ties go to the lower
// index), several times faster.
class NearestSearch {
public:
    NearestSearch(const std::vector<Premul>& palette, size_t first, size_t end) : palette_(&palette) {
        for (size_t i = first; i < end; ++i) sorted_.push_back({Brightness(palette[i]), i});
        std::sort(sorted_.begin(), sorted_.end());
    }

    size_t operator()(const Premul& c) const {
        const float b = Brightness(c);
        const auto start = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<float, size_t>{b, 0});
        size_t best = sorted_.front().second;
        float bestD = std::numeric_limits<float>::infinity();
        auto consider = [&](const std::pair<float, size_t>& e) {
            const float gap = e.first - b;
            // The gap is a lower bound of the distance; the margin covers float rounding.
            if (gap * gap > bestD * 1.0001f + 1e-3f) return false;
            const float d = Distance2((*palette_)[e.second], c);
            if (d < bestD || (d == bestD && e.second < best)) bestD = d, best = e.second;
            return true;
        };
        for (auto it = start; it != sorted_.end() && consider(*it); ++it) {
        }
        for (auto it = start; it != sorted_.begin() && consider(*(it - 1)); --it) {
        }
        return best;
    }

private:
    static float Brightness(const Premul& p) { return (p[0] + p[1] + p[2] + p[3]) * 0.5f; }
    const std::vector<Premul>* palette_;
    std::vector<std::pair<float, size_t>> sorted_;
};

// Sorts the palette by key and renumbers the indices to match.
void SortPalette(IndexedImage& img) {
    std::vector<size_t> order(img.palette.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](size_t i) { return Key(&img.palette[i].r); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<uint8_t> renumber(order.size());
    std::vector<Color8> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        renumber[order[i]] = uint8_t(i);
        sorted[i] = img.palette[order[i]];
    }
    img.palette = std::move(sorted);
    for (uint8_t& i : img.indices) i = renumber[i];
}

}  // namespace

IndexedImage ExactPalette(const RgbaImage& image, int maxColours) {
    // Neighbouring pixels are mostly the same colour (runs of clear pixels, flat ink): a pixel
    // like the one before it costs no lookup.
    std::unordered_map<uint32_t, int> seen;
    uint32_t last = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint32_t k = Key(&image.pixels[i]);
        if (i > 0 && k == last) continue;
        last = k;
        seen.emplace(k, 0);
        if (int(seen.size()) > maxColours) return {};
    }
    std::vector<uint32_t> keys;
    for (const auto& [k, unused] : seen) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    IndexedImage out{image.width, image.height, {}, {}};
    for (size_t i = 0; i < keys.size(); ++i) {
        seen[keys[i]] = int(i);
        out.palette.push_back(FromKey(keys[i]));
    }
    out.indices.resize(size_t(image.width) * image.height);
    uint8_t index = 0;
    for (size_t i = 0; i < out.indices.size(); ++i) {
        const uint32_t k = Key(&image.pixels[i * 4]);
        if (i == 0 || k != last) index = uint8_t(seen[k]), last = k;
        out.indices[i] = index;
    }
    return out;
}

IndexedImage QuantisePalette(const RgbaImage& image) {
    if (IndexedImage exact = ExactPalette(image); !exact.palette.empty()) return exact;
    const size_t count = size_t(image.width) * image.height;

    // The colours with how often they occur; fully transparent pixels all share one entry.
    std::unordered_map<uint32_t, double> histogram;
    std::unordered_map<uint32_t, double> clear;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        (p[3] == 0 ? clear : histogram)[Key(p)] += 1;
    }
    std::vector<Entry> entries;
    for (const auto& [k, w] : histogram) entries.push_back({ToPremul(FromKey(k)), k, w});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // Palette: the transparent colour (if any), the translucent entries, the opaque ones. A pixel
    // only ever maps into its own group, so opaque pixels stay opaque and soft edges stay soft.
    std::vector<Premul> palette;
    size_t firstTranslucent = 0;  // palette entries before this one are the transparent colour
    uint32_t clearKey = 0;        // the commonest colour of the transparent pixels
    if (!clear.empty()) {
        double mostCount = -1;
        for (const auto& [k, w] : clear)
            if (w > mostCount || (w == mostCount && k < clearKey)) clearKey = k, mostCount = w;
        palette.push_back(ToPremul(FromKey(clearKey)));
        firstTranslucent = 1;
    }
    const size_t budget = 256 - firstTranslucent;

    // Median cut: split the box that would gain most, at the weighted median of its widest channel.
    // Keys sort by alpha, so the translucent colours come first.
    const size_t opaqueStart =
        size_t(std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.colour[3] == 255.f; }) -
               entries.begin());
    std::vector<Box> boxes;
    if (opaqueStart > 0) boxes.push_back(MakeBox(entries, 0, opaqueStart));
    if (opaqueStart < entries.size()) boxes.push_back(MakeBox(entries, opaqueStart, entries.size()));
    while (boxes.size() < budget) {
        size_t pick = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && (pick == boxes.size() || boxes[i].error > boxes[pick].error))
                pick = i;
        if (pick == boxes.size()) break;
        const Box b = boxes[pick];
        const int axis = b.axis;
        std::sort(entries.begin() + long(b.begin), entries.begin() + long(b.end),
                  [axis](const Entry& x, const Entry& y) {
                      return x.colour[axis] != y.colour[axis] ? x.colour[axis] < y.colour[axis] : x.key < y.key;
                  });
        double total = 0, run = 0;
        for (size_t i = b.begin; i < b.end; ++i) total += entries[i].weight;
        size_t split = b.begin + 1;
        for (size_t i = b.begin; i + 1 < b.end; ++i) {
            run += entries[i].weight;
            split = i + 1;
            if (run >= total / 2) break;
        }
        boxes[pick] = MakeBox(entries, b.begin, split);
        boxes.push_back(MakeBox(entries, split, b.end));
    }
    std::stable_partition(boxes.begin(), boxes.end(), [](const Box& b) { return !b.opaque; });
    for (const Box& b : boxes) palette.push_back(b.mean);
    const size_t firstOpaque =
        firstTranslucent + size_t(std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return !b.opaque; }));
    // Each group's search over `in`; an empty group is never asked (no pixel of its kind).
    struct Searches {
        std::optional<NearestSearch> translucent, opaque;
        size_t operator()(const Premul& c, bool isOpaque) const { return isOpaque ? (*opaque)(c) : (*translucent)(c); }
    };
    auto searches = [&](const std::vector<Premul>& in) {
        Searches out;
        if (firstOpaque > firstTranslucent) out.translucent.emplace(in, firstTranslucent, firstOpaque);
        if (in.size() > firstOpaque) out.opaque.emplace(in, firstOpaque, in.size());
        return out;
    };

    // A few rounds of k-means over the distinct colours pull each entry to the middle of its colours.
    for (int round = 0; round < 6; ++round) {
        std::vector<std::array<double, 4>> sum(palette.size(), {0, 0, 0, 0});
        std::vector<double> weight(palette.size(), 0);
        const Searches nearest = searches(palette);
        for (const Entry& e : entries) {
            const size_t n = nearest(e.colour, e.colour[3] == 255.f);
            for (int c = 0; c < 4; ++c) sum[n][c] += e.colour[c] * e.weight;
            weight[n] += e.weight;
        }
        for (size_t i = firstTranslucent; i < palette.size(); ++i)
            if (weight[i] > 0)
                for (int c = 0; c < 4; ++c) palette[i][c] = float(sum[i][c] / weight[i]);
    }

    // The palette as it will be stored, so the remapping below corrects for its rounding too.
    IndexedImage out{image.width, image.height, {}, std::vector<uint8_t>(count)};
    for (const Premul& p : palette) out.palette.push_back(FromPremul(p));
    if (firstTranslucent) out.palette[0] = FromKey(clearKey);
    std::vector<Premul> stored;
    for (const Color8& c : out.palette) stored.push_back(ToPremul(c));
    const Searches nearestStored = searches(stored);

    // Floyd-Steinberg error diffusion, a little damped and clamped so flat areas stay calm.
    constexpr float kStrength = 0.8f, kMaxError = 24.f;
    const int w = image.width;
    std::vector<Premul> err(size_t(w) + 2, {0, 0, 0, 0}), next(size_t(w) + 2, {0, 0, 0, 0});
    for (int y = 0; y < image.height; ++y) {
        std::fill(next.begin(), next.end(), Premul{0, 0, 0, 0});
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const uint8_t* p = &image.pixels[i * 4];
            if (p[3] == 0) {
                out.indices[i] = 0;
                continue;
            }
            const Premul src = ToPremul({p[0], p[1], p[2], p[3]});
            Premul want;
            for (int c = 0; c < 4; ++c)
                want[c] = std::clamp(src[c] + std::clamp(err[size_t(x) + 1][c] * kStrength, -kMaxError, kMaxError), 0.f,
                                     255.f);
            // An opaque pixel takes no alpha error: it stays opaque.
            if (p[3] == 255) want[3] = 255.f;
            const size_t n = nearestStored(want, p[3] == 255);
            out.indices[i] = uint8_t(n);
            for (int c = 0; c < 4; ++c) {
                const float e = want[c] - stored[n][c];
                err[size_t(x) + 2][c] += e * 7 / 16;
                next[size_t(x)][c] += e * 3 / 16;
                next[size_t(x) + 1][c] += e * 5 / 16;
                next[size_t(x) + 2][c] += e * 1 / 16;
            }
        }
        std::swap(err, next);
    }
    SortPalette(out);
    return out;
}

RgbaImage Expand(const IndexedImage& image) {
    RgbaImage out(image.width, image.height);
    for (size_t i = 0; i < image.indices.size(); ++i) {
        const Color8 c = image.palette[image.indices[i]];
        uint8_t* d = &out.pixels[i * 4];
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    }
    return out;
}

double PremultipliedRmsError(const RgbaImage& a, const RgbaImage& b) {
    if (a.width != b.width || a.height != b.height) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        const Premul pa = ToPremul({a.pixels[i], a.pixels[i + 1], a.pixels[i + 2], a.pixels[i + 3]});
        const Premul pb = ToPremul({b.pixels[i], b.pixels[i + 1], b.pixels[i + 2], b.pixels[i + 3]});
        sum += Distance2(pa, pb);
    }
    return a.pixels.empty() ? 0 : std::sqrt(sum / double(a.pixels.size()));
}

}  // namespace contentgen
