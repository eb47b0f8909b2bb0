#pragma once
// FreeType and HarfBuzz behind three small services: coverage masks of single glyphs, colour
// emoji pictures, and shaped label text for previews and the contact sheet.
#include <memory>
#include <string>

#include "Image.h"

namespace contentgen {

struct GlyphMask {
    GrayImage mask;  // tight around the ink
    int left = 0;    // pixels from the pen origin to the mask's left edge
    int top = 0;     // pixels from the baseline up to the mask's top row
};

class FontFile {
public:
    // Throws ContentError naming the file when it cannot be opened.
    explicit FontFile(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::string& path() const { return path_; }

    // The glyph the font maps `c` to (its isolated form for Arabic letters), unhinted, at
    // `pixelsPerEm`. Fails when the font has no glyph for it.
    GlyphMask RenderChar(char32_t c, int pixelsPerEm);

    // A colour emoji sequence shaped to one glyph, straight-alpha RGBA at the font's bitmap
    // strike. Fails when the sequence does not shape to a single colour glyph.
    RgbaImage RenderEmoji(const std::u32string& sequence);

    // Draws UTF-8 text shaped by HarfBuzz (any script) with its baseline at y. align: 0 left,
    // 0.5 centred, 1 right on x. Returns the advance width in pixels.
    float DrawText(RgbaImage& target, const std::string& utf8, float x, float y, int pixelsPerEm, Color8 color,
                   float align = 0.f);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace contentgen
