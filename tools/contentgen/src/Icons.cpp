#include "Icons.h"

#include <filesystem>

#include "Json.h"

namespace contentgen {

RgbaImage ArrowIcon(int size, bool pointsRight) {
    RgbaImage img(size, size, {255, 255, 255, 0});
    const Color8 white{255, 255, 255, 255};
    // Laid out on a 256 grid, pointing right; the ink spans 26..230 across and 28..228 down.
    const float k = float(size) / 256.f;
    auto X = [&](float x) { return (pointsRight ? x : 256.f - x) * k; };
    auto Y = [&](float y) { return y * k; };
    // The head: a triangle grown by a disc, so every corner is round and the edges stay straight.
    const float round = 18;
    const float tip[2] = {212, 128}, upper[2] = {124, 46}, lower[2] = {124, 210};
    img.FillTriangle(X(tip[0]), Y(tip[1]), X(upper[0]), Y(upper[1]), X(lower[0]), Y(lower[1]), white);
    const float* corners[3] = {tip, upper, lower};
    for (int e = 0; e < 3; ++e) {
        const float* a = corners[e];
        const float* b = corners[(e + 1) % 3];
        img.Line(X(a[0]), Y(a[1]), X(b[0]), Y(b[1]), 2 * round * k, white);
    }
    // The shaft: its round tail at the left edge, its front end well inside the head so the two
    // shapes overlap and leave no seam.
    img.Line(X(64), Y(128), X(140), Y(128), 76 * k, white);
    return img;
}

void WriteUiSprites(const std::string& outDir) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / "sprites" / "ui";
    std::filesystem::create_directories(dir);
    for (bool right : {false, true}) {
        const std::string base = (dir / (right ? "arrow-right" : "arrow-left")).string();
        WritePng(base + ".png", ArrowIcon(256, right));
        SaveJsonFile(base + ".json", {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
    }
}

}  // namespace contentgen
