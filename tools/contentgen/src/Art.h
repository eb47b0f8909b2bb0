#pragma once
// Drawn art: SVG files under <source>/art, rasterised with librsvg at `scale` times their own
// size (the 1920x1080 layout's pixels) into sprites/<path>.png. Each sprite's import settings
// show it at its layout size on a canvas (pixelsPerUnit 100 * scale) and carry the nine-slice
// border that art.json gives it ([left, bottom, right, top] in layout pixels). A big, soft picture
// may be drawn at a smaller scale of its own ("scales"), to keep its decoding off the start-up.
#include <string>
#include <vector>

#include "Image.h"

namespace contentgen {

// Renders one SVG at `scale` times its width and height; fails naming the file.
RgbaImage RasteriseSvg(const std::string& path, double scale);

struct ArtSprite {
    std::string name;  // "ui/button": the path under art/ without ".svg"
    std::string svg;
    bool sliced = false;
    double scale = 0;                // 0: the set's scale
    float border[4] = {0, 0, 0, 0};  // layout pixels
};

struct ArtSet {
    double scale = 2;
    std::vector<ArtSprite> sprites;  // sorted by name
};

// Reads <artDir>/art.json and lists the SVGs; a slice for a missing SVG, a bad border or a
// border wider than its picture fails naming the file and field. No art folder: no sprites.
ArtSet LoadArt(const std::string& artDir);

// Writes every sprite and its import settings under <outDir>/sprites.
void WriteArtSprites(const ArtSet& art, const std::string& outDir, int jobs);

}  // namespace contentgen
