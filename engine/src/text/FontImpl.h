#pragma once
// Private side of Font: the FreeType face and the HarfBuzz font over one shared file blob.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"

namespace engine {

// One FreeType library for every font; the last font to go frees it.
struct FtLibrary {
    FT_Library lib = nullptr;
    ~FtLibrary();
    static std::shared_ptr<FtLibrary> Get(std::string& error);
};

// A rasterised glyph: straight-alpha RGBA rows (outline glyphs are white with coverage alpha).
struct RasterGlyph {
    int width = 0, height = 0;
    int left = 0, top = 0;  // pixels from the pen position to the bitmap's left / top edge (y up)
    bool color = false;
    std::vector<uint8_t> rgba;
};

struct Font::Impl {
    std::string name, path;
    uint32_t id = 0;
    bool color = false;
    int unitsPerEm = 1000;
    int strikePpem = 0;  // colour bitmap fonts: pixels per em of the strike in use
    FontMetrics metrics;
    std::vector<std::shared_ptr<Font>> fallbacks;
    mutable std::vector<const Font*> chain;  // Chain(), valid while chainGeneration is current
    mutable uint64_t chainGeneration = 0;

    std::shared_ptr<FtLibrary> ft;  // declared before the face: destroyed after it
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;  // scale = units per em, positions in font units
    FT_Face ftFace = nullptr;
    int ftPixelSize = 0;  // size last set on ftFace, to skip redundant FT_Set_Pixel_Sizes

    ~Impl();
    // Renders glyph `glyphId` for an em of `pixelSize` pixels; false with `error` on failure.
    bool Rasterize(uint32_t glyphId, int pixelSize, RasterGlyph& out, std::string& error);
};

}  // namespace engine
