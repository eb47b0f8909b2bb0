#pragma once
// Plain 8-bit images for the pipeline: coverage masks and straight-alpha RGBA, PNG in and out,
// and the few drawing operations that previews and the contact sheet need.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// One coverage byte per pixel, rows top to bottom.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    uint8_t At(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : pixels[size_t(y) * width + x];
    }
    uint8_t& Ref(int x, int y) { return pixels[size_t(y) * width + x]; }
};

struct Color8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Straight (not premultiplied) RGBA, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h, Color8 fill = {0, 0, 0, 0});
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }

    // Source-over blend of `c` with extra coverage `cover` (0..1) at one pixel; clipped.
    void Blend(int x, int y, Color8 c, float cover = 1.f);
    // Draws `src` with its top-left at (x, y), source-over; clipped.
    void Draw(const RgbaImage& src, int x, int y);
    // Draws a coverage mask tinted with `c`; clipped.
    void DrawMask(const GrayImage& mask, int x, int y, Color8 c);

    // Anti-aliased shapes in pixel coordinates (pixel centres at +0.5).
    void FillCircle(float cx, float cy, float radius, Color8 c);
    void StrokeCircle(float cx, float cy, float radius, float width, Color8 c);
    void Line(float x0, float y0, float x1, float y1, float width, Color8 c);
    void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, Color8 c);
    void FillRect(int x, int y, int w, int h, Color8 c);
};

// How a PNG is encoded. Exact: every pixel as it is, in the smallest lossless form tried (a
// palette when there are at most 256 colours, grey when there is no colour). Quick: the same
// pixels encoded fast, for review sheets that are not shipped.
enum class PngColours { Exact, Quick };

// Deterministic PNG (no time stamp, the smallest of a few fixed encodings). Throws ContentError
// naming the file.
void WritePng(const std::string& path, const RgbaImage& image, PngColours colours = PngColours::Exact);
// The bytes WritePng writes.
std::string EncodePng(const RgbaImage& image, PngColours colours = PngColours::Exact);
RgbaImage ReadPng(const std::string& path);

// White pixels whose alpha is the mask: sprites that the game tints.
RgbaImage WhiteFromMask(const GrayImage& mask);

// Resamples to the given size with a separable Catmull-Rom filter (area-averaged when shrinking),
// in premultiplied space so transparent edges keep no dark fringe.
RgbaImage Resize(const RgbaImage& src, int width, int height);

// Coverage of a pixel by a signed distance to an edge (negative inside): a one-pixel ramp.
inline float Coverage(float signedDistance) {
    return std::clamp(0.5f - signedDistance, 0.f, 1.f);
}

}  // namespace contentgen
