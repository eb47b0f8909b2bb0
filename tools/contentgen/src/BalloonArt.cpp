/*
 * Draws the balloon sprites and the score gauge pixel by pixel and writes each PNG with a JSON
 * file of import settings beside it. A balloon is painted back to front on a transparent canvas:
 * string, shaded body, highlight, knot. The body and the gauge's ring are described as distances
 * that are negative inside the shape, and Coverage turns these into edge opacity. Body centre,
 * canvas size and pivot are separate constants that have to agree, so moving the body means
 * changing the pivot too.
 */
#include "BalloonArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Json.h"

namespace contentgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps t, so the shading code may pass weights beyond 1. Going from 229 to 20 at 0.35 gives
// 155.85, stored as 156.
Color8 Mix(Color8 a, Color8 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The balloon body: an ellipse whose lower half narrows towards the knot. Approximate signed
// distance in pixels (negative inside).
float BodyDistance(float x, float y) {
    // k is 1 on the outline, so k - 1 times the smaller radius approximates pixels: the centre
    // gives -112. The narrowing reaches 0.78 of the width at the bottom, y = 254.
    const float cx = 128, cy = 130, rx = 112, ry = 124;
    const float v = (y - cy) / ry;
    const float narrow = v > 0 ? 1.f - 0.22f * v * v : 1.f;
    const float u = (x - cx) / (rx * narrow);
    const float k = std::sqrt(u * u + v * v);
    return (k - 1.f) * std::min(rx * narrow, ry);
}

}  // namespace

const std::vector<BalloonColour>& BalloonColours() {
    static const std::vector<BalloonColour> colours{
        {"red", {229, 57, 53, 255}},   {"orange", {239, 108, 0, 255}},  {"green", {46, 160, 67, 255}},
        {"blue", {30, 136, 229, 255}}, {"purple", {142, 36, 170, 255}}, {"pink", {216, 27, 96, 255}},
    };
    return colours;
}

RgbaImage BalloonPicture(Color8 colour) {
    RgbaImage img(256, 400, {colour.r, colour.g, colour.b, 0});
    const Color8 dark = Mix(colour, {20, 20, 40, 255}, 0.35f);
    const Color8 light = Mix(colour, {255, 255, 255, 255}, 0.35f);
    // The string first, so the knot covers its top: a gentle S from the knot down.
    const Color8 string{90, 90, 110, 255};
    float px = 128, py = 268;
    for (int i = 1; i <= 32; ++i) {
        const float t = float(i) / 32;
        // One full sine turn brings the string back to x = 128 at y = 394, inside the 400-pixel
        // canvas.
        const float x = 128 + 10 * std::sin(t * 2 * kPi), y = 268 + t * 126;
        img.Line(px, py, x, y, 3.5f, string);
        px = x, py = y;
    }
    // The body, shaded from a lighter upper left to a darker rim.
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 256; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float d = BodyDistance(fx, fy);
            if (d > 1) continue;
            const float light01 = std::hypot(fx - 95, fy - 85) / 190.f;
            Color8 c = Mix(light, colour, light01 * 1.6f);
            // The rim darkens over the last 14 pixels: at d = -7 the weight of the dark colour is
            // 0.5 * 0.6 = 0.3.
            c = Mix(c, dark, std::clamp((d + 14) / 14, 0.f, 1.f) * 0.6f);
            img.Blend(x, y, c, Coverage(d));
        }
    // A highlight, and the knot.
    for (int y = 40; y < 130; ++y)
        for (int x = 50; x < 130; ++x) {
            const float u = (x + 0.5f - 86) / 20, v = (y + 0.5f - 82) / 34;
            const float k = std::sqrt(u * u + v * v);
            // The highlight holds 0.55 opacity up to k of about 0.77 and reaches zero at 1.1,
            // before the cut at 1.2.
            if (k < 1.2f) img.Blend(x, y, {255, 255, 255, 255}, std::clamp((1.1f - k) * 3, 0.f, 1.f) * 0.55f);
        }
    img.FillTriangle(128, 250, 112, 272, 144, 272, dark);
    img.FillCircle(128, 270, 5, dark);
    return img;
}

RgbaImage GaugePicture(int size) {
    RgbaImage img(size, size, {255, 255, 255, 0});
    const float c = size * 0.5f, outer = size * 0.48f, inner = size * 0.30f;
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float d = std::max(r - outer, inner - r);
            // Flat ends on the centre line, so half a turn of fill covers the ring exactly.
            img.Blend(x, y, {255, 255, 255, 255}, Coverage(std::max(d, y + 0.5f - c)));
        }
    return img;
}

void WriteBalloonSprites(const std::string& outDir) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / "sprites" / "balloons";
    std::filesystem::create_directories(dir);
    for (const BalloonColour& c : BalloonColours()) {
        const std::string base = (dir / ("balloon-" + c.name)).string();
        WritePng(base + ".png", BalloonPicture(c.colour));
        // The pivot counts from the bottom edge, while row 130 counts from the top, hence 1 -
        // 130/400 = 0.675.
        SaveJsonFile(base + ".json", {{"pixelsPerUnit", 144}, {"pivot", {0.5, 1.0 - 130.0 / 400.0}}});
    }
    WritePng((dir / "gauge.png").string(), GaugePicture(512));
    SaveJsonFile((dir / "gauge.json").string(), {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
}

}  // namespace contentgen
