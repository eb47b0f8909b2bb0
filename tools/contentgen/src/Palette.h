#pragma once
// Reducing a picture to at most 256 colours so it ships as a one-byte-per-pixel palette PNG.
// Pictures whose colours already fit are kept exactly; the others (the emoji, with their
// gradients and soft edges) are quantised: median cut, refined by k-means, then remapped with
// error diffusion in premultiplied space so soft edges and gradients do not band. No threads and
// no randomness: the same picture always gives the same bytes.
#include <cstdint>
#include <vector>

#include "Image.h"

namespace contentgen {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Color8> palette;   // at most 256, straight alpha
    std::vector<uint8_t> indices;  // one per pixel, rows top to bottom
};

// The picture's own colours when there are at most `maxColours` distinct ones (exact), else
// nothing (an empty palette).
IndexedImage ExactPalette(const RgbaImage& image, int maxColours = 256);

// The picture in at most 256 colours; exact when its colours fit.
IndexedImage QuantisePalette(const RgbaImage& image);

// Back to straight RGBA.
RgbaImage Expand(const IndexedImage& image);

// Root-mean-square difference of two same-sized pictures in premultiplied 0..255 units: how far
// a quantised picture is from its source (0 = identical; transparent pixels compare equal
// whatever their colour).
double PremultipliedRmsError(const RgbaImage& a, const RgbaImage& b);

}  // namespace contentgen
