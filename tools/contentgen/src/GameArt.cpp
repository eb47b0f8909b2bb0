/*
 * Draws each picture by laying flat-coloured shapes over a transparent canvas, larger and darker
 * ones first, so that what stays uncovered reads as an outline or shadow. Positions and widths are
 * mostly fractions of the requested size, which lets a picture scale. The writer at the end picks
 * the pixel sizes, calls the drawing functions and stores each result as a PNG beside a JSON of
 * import settings. The drawing functions share no state, so only the order of calls inside each
 * one matters.
 */
#include "GameArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Json.h"

namespace contentgen {
namespace {

// A filled convex quadrilateral (corners in order), anti-aliased in one pass so no seam shows.
void Quad(RgbaImage& img, const float (&p)[8], Color8 c) {
    // The corners' bounding box limits the pixels visited. It may reach past the picture, because
    // Blend ignores pixels outside it.
    float x0 = p[0], x1 = p[0], y0 = p[1], y1 = p[1];
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[2 * i]), x1 = std::max(x1, p[2 * i]);
        y0 = std::min(y0, p[2 * i + 1]), y1 = std::max(y1, p[2 * i + 1]);
    }
    // Twice the signed area (shoelace sum). Its sign gives the winding, and s flips the edge
    // distances to match, so corners may be listed in either direction and the inside is still
    // negative.
    float area = 0;
    for (int e = 0; e < 4; ++e) area += p[2 * e] * p[(2 * e + 3) % 8] - p[(2 * e + 2) % 8] * p[2 * e + 1];
    const float s = area > 0 ? 1.f : -1.f;
    for (int y = int(std::floor(y0)) - 1; y <= int(std::ceil(y1)) + 1; ++y)
        for (int x = int(std::floor(x0)) - 1; x <= int(std::ceil(x1)) + 1; ++x) {
            // Signed distance: the largest of the edge distances.
            float d = -1e9f;
            for (int e = 0; e < 4; ++e) {
                const float ax = p[2 * e], ay = p[2 * e + 1];
                const float ex = p[(2 * e + 2) % 8] - ax, ey = p[(2 * e + 3) % 8] - ay;
                const float len = std::hypot(ex, ey);
                // Two equal corners make an edge without direction. Skipping it avoids a division
                // by zero and leaves the shape to the other edges.
                if (len < 1e-6f) continue;
                d = std::max(d, -(ex * (float(y) + 0.5f - ay) - ey * (float(x) + 0.5f - ax)) * s / len);
            }
            // A pixel centre exactly on an edge has d = 0 and gets half cover; half a pixel inside
            // gives full cover, half a pixel outside none.
            img.Blend(x, y, c, std::clamp(0.5f - d, 0.f, 1.f));
        }
}

}  // namespace

RgbaImage RopeLinkPicture(int size) {
    RgbaImage img(size, size);
    // c is both the centre and the half width. The outer disc stops one pixel short of it so that
    // its soft edge is not cut by the border: at size 32 the radii are 15 and 12.48.
    const float c = float(size) / 2;
    img.FillCircle(c, c, c - 1, {120, 78, 40, 255});
    img.FillCircle(c, c, c * 0.78f, {196, 146, 86, 255});
    // The twist of the strands.
    img.Line(c * 0.55f, c * 0.45f, c * 1.45f, c * 1.55f, c * 0.28f, {150, 102, 56, 255});
    return img;
}

RgbaImage RopeHookPicture(int size) {
    RgbaImage img(size, size);
    const float c = float(size) / 2;
    img.FillCircle(c, c, c - 1, {90, 96, 110, 255});
    img.FillCircle(c, c, c * 0.72f, {176, 184, 198, 255});
    img.FillCircle(c * 0.85f, c * 0.85f, c * 0.25f, {235, 238, 244, 255});
    return img;
}

RgbaImage BeamPicture(int width, int height) {
    RgbaImage img(width, height);
    const float h = float(height);
    // Line has round ends reaching half its width past the end points, hence the inset of h / 2.
    // At 1200 x 56 the ends at x = 28 and 1172 with width 54 give ink from 1 to 1199.
    img.Line(h / 2, h / 2, float(width) - h / 2, h / 2, h - 2, {122, 80, 44, 255});
    img.Line(h / 2, h * 0.45f, float(width) - h / 2, h * 0.45f, h * 0.7f, {170, 116, 66, 255});
    // Grain.
    for (int i = 0; i < 6; ++i) {
        // Six groups of two staggered dashes. At 1200 x 56 they start 181.3 pixels apart from x =
        // 56, and the last dash ends near 1142, still inside the beam.
        const float x = h + float(i) * (float(width) - 2 * h) / 6;
        img.Line(x, h * 0.35f, x + h * 2.5f, h * 0.35f, 3, {140, 94, 52, 255});
        img.Line(x + h * 1.4f, h * 0.6f, x + h * 3.2f, h * 0.6f, 3, {140, 94, 52, 255});
    }
    return img;
}

RgbaImage TilePicture(int size) {
    RgbaImage img(size, size);
    const float c = float(size) / 2;
    img.FillCircle(c, c, c - 1, {200, 200, 200, 255});
    // The white disc sits slightly high, so more grey shows below than above: at size 160 about 13
    // pixels against 7, which reads as thickness.
    img.FillCircle(c, c * 0.96f, c * 0.86f, {255, 255, 255, 255});
    return img;
}

RgbaImage BasketPicture(int width, int height) {
    RgbaImage img(width, height);
    const float w = float(width), h = float(height);
    const Color8 dark{128, 76, 34, 255}, light{214, 152, 84, 255}, mid{178, 116, 58, 255};
    // The body narrows a little towards the floor.
    const float inset = h * 0.3f, rim = h * 0.22f;
    Quad(img, {2, rim, w - 2, rim, w - 2 - inset, h - 2, 2 + inset, h - 2}, mid);
    // Weave: bands across, posts down.
    for (int band = 0; band < 3; ++band) {
        const float y = rim + (h - rim) * (float(band) + 0.5f) / 3.f;
        // The same slope as the body's sides, so each band shortens with depth. At 1800 x 240 the
        // inset is 72 and the three bands move in by 12, 36 and 60 pixels.
        const float in = inset * (y - rim) / (h - rim);
        img.Line(6 + in, y, w - 6 - in, y, (h - rim) / 5, light);
    }
    // Posts go over the bands, and their feet lean left by h * 0.05. At 1800 x 240 they stand
    // every 120 pixels from 144 to 1584.
    for (float x = h * 0.6f; x < w - h * 0.4f; x += h * 0.5f) img.Line(x, rim + 4, x - h * 0.05f, h - 8, 5, dark);
    // The rim.
    img.Line(rim / 2, rim / 2 + 2, w - rim / 2, rim / 2 + 2, rim, dark);
    // Drawn after the weave so that the rim hides the post tops and the body's upper edge. The
    // lighter strip is narrower and 2 pixels higher, leaving more dark below it.
    img.Line(rim / 2, rim / 2, w - rim / 2, rim / 2, rim * 0.55f, light);
    return img;
}

RgbaImage SnakeSectionPicture(int size) {
    RgbaImage img(size, size);
    const float c = float(size) / 2;
    img.FillCircle(c, c, c - 1, {46, 125, 50, 255});
    img.FillCircle(c, c, c * 0.82f, {102, 187, 106, 255});
    // Spots.
    img.FillCircle(c * 0.7f, c * 0.75f, c * 0.18f, {165, 214, 167, 255});
    img.FillCircle(c * 1.3f, c * 1.2f, c * 0.14f, {165, 214, 167, 255});
    return img;
}

RgbaImage SnakeHeadPicture(int size) {
    RgbaImage img(size, size);
    const float c = float(size) / 2;
    const Color8 outline{46, 125, 50, 255}, body{102, 187, 106, 255};
    // A rounded head, longer than wide, snout to the right.
    img.Line(c * 0.7f, c, c * 1.3f, c, c * 1.7f, outline);
    img.Line(c * 0.7f, c, c * 1.3f, c, c * 1.45f, body);
    // The tongue.
    img.Line(c * 1.8f, c, c * 1.97f, c, c * 0.08f, {229, 57, 53, 255});
    // Eyes, up and down of the snout's line (y down).
    for (float side : {-1.f, 1.f}) {
        img.FillCircle(c * 1.2f, c + side * c * 0.36f, c * 0.22f, {255, 255, 255, 255});
        img.FillCircle(c * 1.28f, c + side * c * 0.36f, c * 0.11f, {33, 33, 33, 255});
        // The glint moves up by c * 0.04 for both eyes rather than being mirrored by side, so the
        // light seems to come from one direction.
        img.FillCircle(c * 1.31f, c + side * c * 0.36f - c * 0.04f, c * 0.035f, {255, 255, 255, 255});
    }
    // Cheeks.
    img.FillCircle(c * 0.95f, c - c * 0.55f, c * 0.1f, {255, 138, 128, 200});
    // Alpha 200 lets some of the green below show through the cheeks.
    img.FillCircle(c * 0.95f, c + c * 0.55f, c * 0.1f, {255, 138, 128, 200});
    return img;
}

void WriteRopeAndSnakeSprites(const std::string& outDir) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / "sprites" / "games";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const RgbaImage& img) {
        const std::string base = (dir / name).string();
        WritePng(base + ".png", img);
        // At 100 pixels per unit the pixel sizes below also set the sizes in units: the 1800 x 240
        // basket is 18 x 2.4. Changing a size here therefore changes more than sharpness.
        SaveJsonFile(base + ".json", {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
    };
    write("rope-link", RopeLinkPicture(32));
    write("rope-hook", RopeHookPicture(48));
    write("beam", BeamPicture(1200, 56));
    write("tile", TilePicture(160));
    write("basket", BasketPicture(1800, 240));
    write("snake-section", SnakeSectionPicture(120));
    write("snake-head", SnakeHeadPicture(150));
}

}  // namespace contentgen
