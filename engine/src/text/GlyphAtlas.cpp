/*
 * Caches rasterised glyphs by font, glyph and pixel size, packed into RGBA pages. Get answers from
 * the cache or rasterises the glyph, has Place reserve a slot, copies the pixels in and widens the
 * page's dirty rectangle for the next upload. The pages and their shelf records are parallel
 * arrays that must grow and clear together. Clear raises the generation, which tells built meshes
 * that their texture coordinates no longer hold.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "FontImpl.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kPadding = 1;  // transparent border so filtering never bleeds between glyphs

uint64_t Key(uint32_t fontId, uint32_t glyphId, int pixelSize) {
    // The glyph id fills the low 32 bits, the size the next 10 and the font id the rest. Font 1 at
    // size 16 gives (1 << 42) | (16 << 32) | glyphId.
    return (static_cast<uint64_t>(fontId) << 42) | (static_cast<uint64_t>(pixelSize & 0x3FF) << 32) | glyphId;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(64, pageSize)) {}

// Entries returned by Get before this call must not be used afterwards.
void GlyphAtlas::Clear() {
    pages_.clear();
    space_.clear();
    glyphs_.clear();
    ++generation_;
}

void GlyphAtlas::MarkClean(int index) {
    AtlasPage& pg = pages_[index];
    pg.dirty = false;
    pg.dirtyX0 = pg.dirtyY0 = pg.dirtyX1 = pg.dirtyY1 = 0;
}

// Slots are never freed one by one; space comes back only through Clear. The size passed in must
// already include the padding.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // Shelf packing: the first shelf on any page tall enough without wasting much height.
    for (size_t p = 0; p < space_.size(); ++p) {
        PageSpace& ps = space_[p];
        const AtlasPage& pg = pages_[p];
        for (Shelf& sh : ps.shelves) {
            // A shelf takes glyphs of at least three quarters of its height: one 20 high accepts
            // heights 15 to 20.
            if (h <= sh.height && h * 4 >= sh.height * 3 && sh.x + w <= pg.width) {
                page = static_cast<int>(p), x = sh.x, y = sh.y;
                sh.x += w;
                return true;
            }
        }
        // Opens a shelf below the last one, exactly as tall as this glyph, before resorting to a
        // new page.
        if (ps.nextY + h <= pg.height && w <= pg.width) {
            ps.shelves.push_back({ps.nextY, h, w});
            page = static_cast<int>(p), x = 0, y = ps.nextY;
            ps.nextY += h;
            return true;
        }
    }
    // A new page; a glyph larger than a page gets a page of its own size.
    AtlasPage pg;
    pg.width = std::max(pageSize_, w);
    pg.height = std::max(pageSize_, h);
    pg.pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(pg.width) * pg.height * 4, 0);
    pg.dirtyX1 = pg.width, pg.dirtyY1 = pg.height;  // a new page uploads whole
    pages_.push_back(std::move(pg));
    space_.push_back({});
    space_.back().shelves.push_back({0, h, w});
    space_.back().nextY = h;
    page = static_cast<int>(pages_.size()) - 1, x = 0, y = 0;
    return true;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyphId, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = Key(font.id(), glyphId, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    // Inserted before rasterising, so a glyph that fails is logged once and later calls return
    // this same entry until Clear.
    AtlasGlyph& entry = glyphs_[key];
    RasterGlyph raster;
    std::string error;
    if (!font.impl().Rasterize(glyphId, pixelSize, raster, error)) {
        Log::Warning("text: " + error);
        return entry;
    }
    entry.left = raster.left;
    entry.top = raster.top;
    entry.color = raster.color;
    // Blank glyphs such as spaces are cached but take no room on a page.
    if (raster.width == 0 || raster.height == 0) return entry;

    int page = 0, x = 0, y = 0;
    // A 10 x 12 glyph reserves 12 x 14, and its pixels start one in from the slot's corner.
    Place(raster.width + 2 * kPadding, raster.height + 2 * kPadding, page, x, y);
    AtlasPage& pg = pages_[page];
    entry.page = page;
    entry.x = x + kPadding;
    entry.y = y + kPadding;
    entry.width = raster.width;
    entry.height = raster.height;
    for (int row = 0; row < raster.height; ++row) {
        std::memcpy(&(*pg.pixels)[(static_cast<size_t>(entry.y + row) * pg.width + entry.x) * 4],
                    &raster.rgba[static_cast<size_t>(row) * raster.width * 4], static_cast<size_t>(raster.width) * 4);
    }
    const float w = static_cast<float>(pg.width), h = static_cast<float>(pg.height);
    // Rows are stored top down while v runs upwards, hence the flip. On a page 256 high, a glyph
    // at y = 1 with height 12 spans v from 1 - 13/256 to 1 - 1/256.
    entry.uvMin = {entry.x / w, 1.0f - (entry.y + entry.height) / h};
    entry.uvMax = {(entry.x + entry.width) / w, 1.0f - entry.y / h};
    // With nothing pending, the rectangle starts at this glyph; otherwise it grows to cover both,
    // so several glyphs can share one upload.
    if (!pg.dirty || pg.dirtyX1 <= pg.dirtyX0) {
        pg.dirtyX0 = entry.x, pg.dirtyY0 = entry.y;
        pg.dirtyX1 = entry.x + entry.width, pg.dirtyY1 = entry.y + entry.height;
    } else {
        pg.dirtyX0 = std::min(pg.dirtyX0, entry.x);
        pg.dirtyY0 = std::min(pg.dirtyY0, entry.y);
        pg.dirtyX1 = std::max(pg.dirtyX1, entry.x + entry.width);
        pg.dirtyY1 = std::max(pg.dirtyY1, entry.y + entry.height);
    }
    pg.dirty = true;
    ++pg.version;
    return entry;
}

}  // namespace engine
