/*
 * Holds the pixel work: drawing anti-aliased shapes, encoding and reading PNGs, and resizing.
 * Every shape computes a signed distance from each pixel centre to its outline, turns it into
 * coverage and passes it to Blend, the one place that clips and mixes colours. Pixels are 8-bit
 * RGBA rows with alpha kept separate from colour; Resize multiplies it in for the filtering and
 * divides it out afterwards. For writing, EncodePng chooses the layouts, Encode arranges the
 * bytes, and WriteRows alone deals with libpng's error jumps.
 */
#include "Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Errors.h"
#include "Palette.h"

namespace contentgen {

// The cast comes first so that the whole product is computed in size_t and a large picture does
// not overflow int.
RgbaImage::RgbaImage(int w, int h, Color8 fill) : width(w), height(h), pixels(size_t(w) * h * 4) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

// Source-over mixing with straight alpha. White at half cover over opaque black gives 127.5,
// stored as 128, with alpha still 255. Over an empty pixel the source colour is kept unchanged and
// only alpha is partial, so soft edges do not darken.
void RgbaImage::Blend(int x, int y, Color8 c, float cover) {
    if (x < 0 || y < 0 || x >= width || y >= height || cover <= 0.f) return;
    uint8_t* d = At(x, y);
    const float sa = (c.a / 255.f) * std::min(cover, 1.f);
    const float da = d[3] / 255.f;
    const float oa = sa + da * (1.f - sa);
    // Nothing visible on either side would make the division below 0 / 0.
    if (oa <= 0.f) return;
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const float v = (src[i] * sa + d[i] * da * (1.f - sa)) / oa;
        d[i] = uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
    }
    d[3] = uint8_t(std::lround(oa * 255.f));
}

void RgbaImage::Draw(const RgbaImage& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            const uint8_t* s = src.At(sx, sy);
            // Empty source pixels are skipped as they would change nothing. Parts that fall
            // outside the target are dropped by Blend, so x and y may be negative.
            if (s[3]) Blend(x + sx, y + sy, {s[0], s[1], s[2], s[3]});
        }
}

void RgbaImage::DrawMask(const GrayImage& mask, int x, int y, Color8 c) {
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            const uint8_t m = mask.At(mx, my);
            // The mask value scales the colour's own alpha: mask 128 with alpha 128 gives about a
            // quarter opacity.
            if (m) Blend(x + mx, y + my, c, m / 255.f);
        }
}

namespace {

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // t is the projection onto the segment, cut to its ends. When both ends coincide it stays 0
    // and the distance is to that single point.
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const float ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

void RgbaImage::FillCircle(float cx, float cy, float radius, Color8 c) {
    // The box has a spare pixel on each side so that the soft edge is not cut off. Distances are
    // taken at pixel centres, hence the + 0.5f below.
    const int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    const int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            Blend(x, y, c, Coverage(d));
        }
}

void RgbaImage::StrokeCircle(float cx, float cy, float radius, float w, Color8 c) {
    const float outer = radius + w / 2;
    const int x0 = int(std::floor(cx - outer - 1)), x1 = int(std::ceil(cx + outer + 1));
    const int y0 = int(std::floor(cy - outer - 1)), y1 = int(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The distance to the ring's middle line, less half the stroke. With radius 10 and
            // width 4, a pixel 9 from the centre gets -1 (inside) and one 13 away gets +1
            // (outside).
            const float d = std::abs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius) - w / 2;
            Blend(x, y, c, Coverage(d));
        }
}

// All points within w / 2 of the segment are filled, so the ends are round and reach w / 2 past
// the given points; equal end points draw a disc. Each pixel is blended once, which keeps
// translucent lines even.
void RgbaImage::Line(float xa, float ya, float xb, float yb, float w, Color8 c) {
    const float r = w / 2;
    const int x0 = int(std::floor(std::min(xa, xb) - r - 1)), x1 = int(std::ceil(std::max(xa, xb) + r + 1));
    const int y0 = int(std::floor(std::min(ya, yb) - r - 1)), y1 = int(std::ceil(std::max(ya, yb) + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = SegmentDistance(x + 0.5f, y + 0.5f, xa, ya, xb, yb) - r;
            Blend(x, y, c, Coverage(d));
        }
}

void RgbaImage::FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Color8 c) {
    const int x0 = int(std::floor(std::min({ax, bx, cx}) - 1)), x1 = int(std::ceil(std::max({ax, bx, cx}) + 1));
    const int y0 = int(std::floor(std::min({ay, by, cy}) - 1)), y1 = int(std::ceil(std::max({ay, by, cy}) + 1));
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    // A triangle without area draws nothing. Returning here also rules out zero-length edges, by
    // which the loop below would divide.
    if (std::abs(area) < 1e-6f) return;
    // The sign of the area undoes the winding, so the corners may come in either order.
    const float s = area > 0 ? 1.f : -1.f;
    const float px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Signed distance to the triangle: the largest of the three edge distances.
            float d = -1e9f;
            for (int e = 0; e < 3; ++e) {
                const float ex = px[(e + 1) % 3] - px[e], ey = py[(e + 1) % 3] - py[e];
                const float len = std::hypot(ex, ey);
                const float cross = (ex * (y + 0.5f - py[e]) - ey * (x + 0.5f - px[e])) * s;
                d = std::max(d, -cross / len);
            }
            Blend(x, y, c, Coverage(d));
        }
}

// Covers whole pixels without soft edges. A translucent colour mixes with what is there rather
// than replacing it, and a width or height of zero or less draws nothing.
void RgbaImage::FillRect(int x, int y, int w, int h, Color8 c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) Blend(xx, yy, c);
}

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

// The image in one PNG layout: palette indices, grey (with alpha) or RGB(A) rows.
struct PngLayout {
    int colourType;
    int bitDepth;
    // Borrowed, and set only for the palette layout. The indexed image must outlive the encoding.
    const IndexedImage* indexed = nullptr;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the string handed to png_set_write_fn in WriteRows; libpng delivers the file
    // in pieces that are added in order.
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but libpng would replace a null callback with its own, which expects
// a FILE.
void NoFlush(png_structp) {}

// Everything libpng is given, prepared beforehand: no object with a destructor lives in the
// function that calls setjmp.
struct PngRows {
    // The pointers are borrowed from Encode's buffers and must stay valid until WriteRows returns.
    int width, height, colourType, bitDepth, filters, level;
    size_t stride;
    const uint8_t* rows;
    const png_color* palette;
    int paletteSize;
    const png_byte* alpha;
    int alphaSize;
};

bool WriteRows(const PngRows& r, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in any libpng call below jumps back here with a non-zero value and ends in the
    // cleanup. The null tests must come first, because setjmp needs a valid png. Neither pointer
    // is changed after this point, so both still hold their values after a jump. On failure out
    // may contain part of a file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_compression_level(png, r.level);
    png_set_compression_mem_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, r.filters);
    png_set_IHDR(png, info, png_uint_32(r.width), png_uint_32(r.height), r.bitDepth, r.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha values belong between the header fields and png_write_info, which
    // writes them out ahead of the pixel rows.
    if (r.paletteSize) png_set_PLTE(png, info, r.palette, r.paletteSize);
    if (r.alphaSize) png_set_tRNS(png, info, r.alpha, r.alphaSize, nullptr);
    png_write_info(png, info);
    // The rows hold one index per byte; packing makes libpng squeeze them to 1, 2 or 4 bits.
    // Without it, it would read the bytes as already packed.
    if (r.bitDepth < 8) png_set_packing(png);
    for (int y = 0; y < r.height; ++y) png_write_row(png, r.rows + size_t(y) * r.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string Encode(const RgbaImage& image, const PngLayout& layout, int filters, int level) {
    const int channels = layout.colourType == PNG_COLOR_TYPE_PALETTE      ? 1
                         : layout.colourType == PNG_COLOR_TYPE_GRAY       ? 1
                         : layout.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : layout.colourType == PNG_COLOR_TYPE_RGB        ? 3
                                                                          : 4;
    // One tightly packed buffer for all rows. Grey layouts take only the red channel, and layouts
    // without alpha drop it, so the caller must have checked that nothing is lost.
    std::vector<uint8_t> rows(size_t(image.width) * image.height * channels);
    for (size_t i = 0, n = size_t(image.width) * image.height; i < n; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        uint8_t* d = &rows[i * channels];
        switch (layout.colourType) {
            case PNG_COLOR_TYPE_PALETTE:
                d[0] = layout.indexed->indices[i];
                break;
            case PNG_COLOR_TYPE_GRAY:
                d[0] = p[0];
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                d[0] = p[0], d[1] = p[3];
                break;
            case PNG_COLOR_TYPE_RGB:
                d[0] = p[0], d[1] = p[1], d[2] = p[2];
                break;
            default:
                std::copy(p, p + 4, d);
        }
    }
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // up to the last translucent entry (the palette sorts them first)
    if (layout.indexed)
        for (const Color8& c : layout.indexed->palette) {
            palette.push_back({c.r, c.g, c.b});
            // The list grows to the current entry, filling gaps with 255. Palette alphas 0, 128,
            // 255, 255 give just {0, 128}, since PNG treats entries beyond the list as opaque.
            if (c.a != 255) alpha.resize(palette.size(), 255), alpha.back() = c.a;
        }
    std::string out;
    const PngRows r{image.width,
                    image.height,
                    layout.colourType,
                    layout.bitDepth,
                    filters,
                    level,
                    size_t(image.width) * channels,
                    rows.data(),
                    palette.data(),
                    int(palette.size()),
                    alpha.data(),
                    int(alpha.size())};
    if (!WriteRows(r, &out)) throw ContentError("PNG encoding failed");
    return out;
}

}  // namespace

std::string EncodePng(const RgbaImage& image, PngColours colours) {
    if (image.width <= 0 || image.height <= 0) throw ContentError("an empty image cannot be a PNG");
    bool grey = true, opaque = true;
    // One scan decides which channels are needed. The colours of fully transparent pixels count
    // too, so a single tinted one keeps the picture from being grey.
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        grey = grey && p[0] == p[1] && p[1] == p[2];
        opaque = opaque && p[3] == 255;
    }
    const PngLayout truecolour{grey     ? (opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA)
                               : opaque ? PNG_COLOR_TYPE_RGB
                                        : PNG_COLOR_TYPE_RGB_ALPHA,
                               8};
    // The quick mode encodes once at a lower level and skips both the palette search and the
    // comparison.
    if (colours == PngColours::Quick) return Encode(image, truecolour, PNG_ALL_FILTERS, 6);
    const IndexedImage indexed = ExactPalette(image);
    const size_t n = indexed.palette.size();
    // The smallest depth that can number all colours: 5 colours need 4 bits, 17 need 8. An empty
    // palette means the picture cannot use one, and this layout is then left unused.
    const PngLayout palette{PNG_COLOR_TYPE_PALETTE, n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8, &indexed};
    // Two candidates, the smaller kept. Measured on the game's sprites: a palette compresses best
    // unfiltered or filtered by turns, and a white mask (the letters) about as often as grey.
    std::pair<PngLayout, int> first{palette, PNG_FILTER_NONE}, second{palette, PNG_ALL_FILTERS};
    if (n == 0)
        first = {truecolour, PNG_FILTER_NONE}, second = {truecolour, PNG_ALL_FILTERS};
    else if (grey)
        second = {truecolour, PNG_FILTER_NONE};
    // zlib level 8: level 9 saves 1.5 % more of the sprites' bytes for half as much time again.
    auto other = std::async(std::launch::async, [&] { return Encode(image, second.first, second.second, 8); });
    std::string a = Encode(image, first.first, first.second, 8);
    // get waits for the second encoding and rethrows its error. If the first one throws instead,
    // the future's destructor still waits, so the references captured by the task stay valid.
    std::string b = other.get();
    // On a tie the first candidate wins, so the result does not depend on which thread ends first.
    return b.size() < a.size() ? b : a;
}

void WritePng(const std::string& path, const RgbaImage& image, PngColours colours) {
    std::string bytes;
    try {
        // Encoding comes before the file is opened, so a failure here leaves an existing file
        // untouched. The error is raised again with the path added.
        bytes = EncodePng(image, colours);
    } catch (const ContentError& e) {
        Fail(path, "", e.what());
    }
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) Fail(path, "", "cannot be written");
    // The flush is tested because buffered data may fail only when it reaches the disk, and the
    // closer ignores what fclose returns.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        Fail(path, "", "cannot be written");
}

RgbaImage ReadPng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) Fail(path, "", "not a readable PNG");
    // Whatever the file's own layout, libpng converts it to 8-bit RGBA. The row stride of 0 below
    // means tightly packed rows, which matches the pixel buffer.
    img.format = PNG_FORMAT_RGBA;
    RgbaImage out(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        Fail(path, "", "PNG decoding failed");
    }
    return out;
}

RgbaImage WhiteFromMask(const GrayImage& mask) {
    RgbaImage out(mask.width, mask.height, {255, 255, 255, 0});
    // The mask becomes alpha and the colour is white everywhere, even where nothing shows, so
    // tinting and filtering meet no dark pixels.
    for (size_t i = 0; i < mask.pixels.size(); ++i) out.pixels[i * 4 + 3] = mask.pixels[i];
    return out;
}

namespace {

// The weight is 1 at distance 0 and 0 at distances 1 and 2, so unscaled samples pass through
// unchanged. Between 1 and 2 it is negative (-0.0625 at 1.5), which sharpens but can overshoot the
// input range.
float CatmullRom(float x) {
    x = std::abs(x);
    if (x < 1) return 1.5f * x * x * x - 2.5f * x * x + 1;
    if (x < 2) return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
    return 0;
}

// One resampling pass along rows of premultiplied float RGBA.
std::vector<float> ResampleRows(const std::vector<float>& src, int sw, int h, int dw) {
    std::vector<float> out(size_t(dw) * h * 4, 0.f);
    const float scale = float(sw) / dw;
    const float support = std::max(1.f, scale);  // widen the kernel when shrinking
    for (int x = 0; x < dw; ++x) {
        // Maps the centre of an output pixel into source coordinates. Shrinking 4 pixels to 2
        // gives scale 2, so output 0 is centred at 0.5, between sources 0 and 1, and the kernel is
        // twice as wide to take in every source pixel.
        const float centre = (x + 0.5f) * scale - 0.5f;
        const int lo = int(std::floor(centre - 2 * support)), hi = int(std::ceil(centre + 2 * support));
        std::vector<std::pair<int, float>> taps;
        float sum = 0;
        for (int i = lo; i <= hi; ++i) {
            const float wgt = CatmullRom((i - centre) / support);
            if (wgt == 0) continue;
            // Positions beyond the border use the edge pixel again, so edges do not fade.
            taps.push_back({std::clamp(i, 0, sw - 1), wgt});
            sum += wgt;
        }
        // Sampled weights do not add up to exactly 1 in general; dividing by their sum keeps flat
        // areas at their value. The weights depend only on x, so one set serves all rows.
        for (auto& t : taps) t.second /= sum;
        for (int y = 0; y < h; ++y) {
            float acc[4] = {0, 0, 0, 0};
            for (auto& [i, wgt] : taps)
                for (int c = 0; c < 4; ++c) acc[c] += src[(size_t(y) * sw + i) * 4 + c] * wgt;
            for (int c = 0; c < 4; ++c) out[(size_t(y) * dw + x) * 4 + c] = acc[c];
        }
    }
    return out;
}

std::vector<float> Transpose(const std::vector<float>& src, int w, int h) {
    std::vector<float> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) out[(size_t(x) * h + y) * 4 + c] = src[(size_t(y) * w + x) * 4 + c];
    return out;
}

}  // namespace

RgbaImage Resize(const RgbaImage& src, int width, int height) {
    std::vector<float> buf(src.pixels.size());
    for (size_t i = 0; i < src.pixels.size(); i += 4) {
        const float a = src.pixels[i + 3] / 255.f;
        // Colour is weighted by alpha before filtering, so invisible pixels add no colour. Opaque
        // red averaged with an empty green pixel gives red 0.5 at alpha 0.5, which divides back to
        // full red.
        for (int c = 0; c < 3; ++c) buf[i + c] = src.pixels[i + c] / 255.f * a;
        buf[i + 3] = a;
    }
    // Width first, then height on the turned picture, then turned back. After the first Transpose
    // a row is src.height long and there are width of them, which is why the arguments swap.
    auto rows = ResampleRows(buf, src.width, src.height, width);
    auto t = Transpose(rows, width, src.height);
    auto cols = ResampleRows(t, src.height, width, height);
    auto done = Transpose(cols, height, width);
    RgbaImage out(width, height);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        // The kernel's negative parts can push values below 0 or above 1, so alpha and colour are
        // both limited before rounding. Where alpha ends at 0 there is no colour to recover and
        // black is stored.
        const float a = std::clamp(done[i + 3], 0.f, 1.f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0 ? done[i + c] / a : 0.f;
            out.pixels[i + c] = uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        }
        out.pixels[i + 3] = uint8_t(std::lround(a * 255.f));
    }
    return out;
}

}  // namespace contentgen
