#pragma once
// Rasterised glyphs packed into RGBA pages in CPU memory, cached by (font, glyph, pixel size).
// Outline glyphs are white with coverage alpha (tinted by vertex colour); colour emoji keep
// their colours. The renderer uploads a page when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;

struct AtlasPage {
    int width = 0, height = 0;
    // RGBA rows from the top down, straight alpha, width * 4 bytes each; shared with the page's
    // texture, so a page is held once on the CPU. Never resized.
    std::shared_ptr<std::vector<uint8_t>> pixels;
    uint64_t version = 0;  // bumped whenever pixels change
    bool dirty = true;     // set on change; the uploader clears it (MarkClean)
    // Pixels changed since the last MarkClean: [dirtyX0, dirtyX1) x [dirtyY0, dirtyY1), rows from the top.
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
};

struct AtlasGlyph {
    int page = -1;     // -1: nothing to draw (a space, or a glyph that failed)
    int x = 0, y = 0;  // pixel rect in the page, from the page's top-left
    int width = 0, height = 0;
    int left = 0, top = 0;  // bitmap offset from the pen, pixels, y up
    bool color = false;     // colour emoji pixels
    // Texture coordinates of the bitmap's bottom-left and top-right corners, origin at the
    // page's bottom-left (the renderer's convention).
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

class GlyphAtlas {
public:
    // Largest em size rasterised; bigger text scales these pixels up.
    static constexpr int kMaxPixelSize = 512;

    // 1 MB a page. A page is allocated whole, so small pages hold little that no text draws
    // from (a window holds each page twice: the atlas's pixels and the renderer's copy).
    static constexpr int kDefaultPageSize = 512;

    // `pageSize`: width and height of each page in pixels.
    explicit GlyphAtlas(int pageSize = kDefaultPageSize);

    // The cached glyph, rasterising and packing it on first use. The reference stays valid
    // until Clear(). A glyph that cannot be rendered is logged once and comes back empty.
    const AtlasGlyph& Get(const Font& font, uint32_t glyphId, int pixelSize);

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const AtlasPage& page(int index) const { return pages_[index]; }
    void MarkClean(int index);
    size_t glyphCount() const { return glyphs_.size(); }
    // Bumped by Clear(): meshes built before it hold stale uvs and must rebuild.
    uint64_t generation() const { return generation_; }
    // Drops every page and glyph.
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct PageSpace {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);

    int pageSize_;
    uint64_t generation_ = 0;
    std::vector<AtlasPage> pages_;
    std::vector<PageSpace> space_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace engine
