/*
 * Loads a font file into one HarfBuzz blob and builds two views over those bytes: a FreeType face
 * for rasterising and a HarfBuzz font for metrics and glyph lookup. Font::Load fills Impl in
 * stages and returns null with a message at the first failure, leaving Impl's destructor to
 * release whatever was already made. Impl::Rasterize then turns glyph ids into straight-alpha
 * RGBA, rescaling colour strikes and rendering outlines at the requested size. Fallback lists are
 * flattened lazily by Chain, which compares a counter shared by all fonts to tell whether its
 * cached result is stale.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "FontImpl.h"

namespace engine {

namespace {

std::string FtErrorText(FT_Error err) {
    const char* s = FT_Error_String(err);
    return s ? std::string(s) : "FreeType error " + std::to_string(err);
}

// Starts at 1, so a loaded font never has Impl's default id of 0. Failed loads use up an id too,
// so gaps are normal.
std::atomic<uint32_t> nextFontId{1};

// Box-filters a premultiplied BGRA bitmap to (dw x dh), then writes straight-alpha RGBA.
void ScaleBgraPremultiplied(const uint8_t* src, int sw, int sh, int pitch, int dw, int dh, std::vector<uint8_t>& out) {
    // Zero fill matters: the pixels skipped below stay fully transparent.
    out.assign(static_cast<size_t>(dw) * dh * 4, 0);
    // Source pixels per output pixel. With sw 136 and dw 32 this is 4.25, so output column 1
    // covers source 4.25 to 8.5 and weighs columns 4 to 8 by 0.75, 1, 1, 1 and 0.5.
    const float sx = static_cast<float>(sw) / dw;
    const float sy = static_cast<float>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        const float y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < dw; ++x) {
            const float x0 = x * sx, x1 = (x + 1) * sx;
            float acc[4] = {0, 0, 0, 0};
            float area = 0;
            // The bound by sh stops float rounding in y1 from reaching a row past the end of the
            // source.
            for (int yy = static_cast<int>(y0); yy < std::min(sh, static_cast<int>(std::ceil(y1))); ++yy) {
                const float wy = std::min(y1, yy + 1.0f) - std::max(y0, static_cast<float>(yy));
                if (wy <= 0) continue;
                // The offset is signed because pitch may be negative; src must point at the top
                // row.
                const uint8_t* row = src + static_cast<ptrdiff_t>(yy) * pitch;
                for (int xx = static_cast<int>(x0); xx < std::min(sw, static_cast<int>(std::ceil(x1))); ++xx) {
                    const float wx = std::min(x1, xx + 1.0f) - std::max(x0, static_cast<float>(xx));
                    if (wx <= 0) continue;
                    const float w = wx * wy;
                    const uint8_t* p = row + xx * 4;
                    acc[0] += p[2] * w;  // BGRA -> RGBA
                    acc[1] += p[1] * w;
                    acc[2] += p[0] * w;
                    acc[3] += p[3] * w;
                    area += w;
                }
            }
            if (area <= 0) continue;
            uint8_t* o = &out[(static_cast<size_t>(y) * dw + x) * 4];
            const float a = acc[3] / area;
            // Such an alpha would round to 0, and skipping it also avoids dividing by zero or by a
            // tiny value below.
            if (a < 0.5f) continue;
            // Un-premultiply after filtering so edges keep their true colour.
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(std::clamp(acc[c] / area * 255.0f / a + 0.5f, 0.0f, 255.0f));
            o[3] = static_cast<uint8_t>(std::min(255.0f, a + 0.5f));
        }
    }
}

}  // namespace

FtLibrary::~FtLibrary() {
    if (lib) FT_Done_FreeType(lib);
}

// Holds only a weak reference, so the fonts own the library, and a load after the last font has
// gone starts a new one. A failure is not remembered; the next call tries again.
std::shared_ptr<FtLibrary> FtLibrary::Get(std::string& error) {
    static std::weak_ptr<FtLibrary> shared;
    if (auto lib = shared.lock()) return lib;
    auto lib = std::make_shared<FtLibrary>();
    if (FT_Error err = FT_Init_FreeType(&lib->lib)) {
        // Keeps the destructor from closing a library that never started.
        lib->lib = nullptr;
        error = "cannot start FreeType: " + FtErrorText(err);
        return nullptr;
    }
    shared = lib;
    return lib;
}

// The FreeType face reads straight from the blob's memory, so it must go before the blob. This
// body runs before the members are destroyed, so the library is still alive for FT_Done_Face. The
// null checks cover fonts whose load stopped halfway.
Font::Impl::~Impl() {
    if (ftFace) FT_Done_Face(ftFace);
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
}

// Works through the face's single glyph slot and current size, so each call overwrites the state
// of the one before. A failure leaves `out` empty. Colour fonts stay at the strike picked in Load,
// and pixelSize only sets how far the result is scaled.
bool Font::Impl::Rasterize(uint32_t glyphId, int pixelSize, RasterGlyph& out, std::string& error) {
    out = RasterGlyph{};
    if (color) {
        if (FT_Error err = FT_Load_Glyph(ftFace, glyphId, FT_LOAD_COLOR)) {
            error = path + ": glyph " + std::to_string(glyphId) + ": " + FtErrorText(err);
            return false;
        }
    } else {
        if (ftPixelSize != pixelSize) {
            if (FT_Error err = FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixelSize))) {
                error = path + ": size " + std::to_string(pixelSize) + ": " + FtErrorText(err);
                return false;
            }
            // Recorded only after success, so a size that failed is tried again next time.
            ftPixelSize = pixelSize;
        }
        // Unhinted, so the outline matches the unhinted advances the shaper uses.
        if (FT_Error err = FT_Load_Glyph(ftFace, glyphId, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
            error = path + ": glyph " + std::to_string(glyphId) + ": " + FtErrorText(err);
            return false;
        }
    }
    FT_GlyphSlot slot = ftFace->glyph;
    // Strike glyphs arrive as bitmaps already; outlines still have to be turned into 8-bit
    // coverage.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        if (FT_Error err = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
            error = path + ": glyph " + std::to_string(glyphId) + ": " + FtErrorText(err);
            return false;
        }
    }
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w == 0 || h == 0) return true;  // a space: advance only
    const uint8_t* base = bm.buffer;
    const int pitch = bm.pitch;
    // Moves to the top row, so adding y * pitch walks downwards in both layouts. With pitch -4 and
    // 3 rows, base moves on 8 bytes and the rows sit at 8, 4 and 0.
    if (pitch < 0) base -= static_cast<ptrdiff_t>(pitch) * (h - 1);  // bottom-up rows

    if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
        // A strike of 136 pixels per em drawn at size 32 gives about 0.235, so a 136-pixel-wide
        // bitmap becomes 32 wide. Without a strike size, the bitmap's own height stands in for the
        // em.
        const float s = static_cast<float>(pixelSize) / static_cast<float>(strikePpem > 0 ? strikePpem : h);
        // At least one pixel each way, since the scaler divides by both dimensions.
        out.width = std::max(1, static_cast<int>(std::lround(w * s)));
        out.height = std::max(1, static_cast<int>(std::lround(h * s)));
        // The offsets shrink by the same factor, or the glyph would drift from its pen position.
        out.left = static_cast<int>(std::lround(slot->bitmap_left * s));
        out.top = static_cast<int>(std::lround(slot->bitmap_top * s));
        out.color = true;
        ScaleBgraPremultiplied(base, w, h, pitch, out.width, out.height, out.rgba);
        return true;
    }
    out.width = w;
    out.height = h;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t a = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                a = row[x];
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
                a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                error = path + ": glyph " + std::to_string(glyphId) + ": unsupported pixel mode";
                // Drops the dimensions set above, so a caller never sees a half-filled glyph.
                out = RasterGlyph{};
                return false;
            }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // White lets the vertex colour alone decide the text colour.
            o[0] = o[1] = o[2] = 255;
            o[3] = a;
        }
    }
    return true;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

// Every early return drops the only reference to the font, which frees the parts built so far. The
// order is fixed: the FreeType library and the blob must exist before the face, and the face
// before the colour checks.
std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error, const std::string& name) {
    std::shared_ptr<Font> font(new Font());
    Impl& d = *font->impl_;
    d.path = path;
    // Without a given name, "fonts/body.ttf" becomes "body".
    d.name = name.empty() ? std::filesystem::path(path).stem().string() : name;
    d.id = nextFontId++;

    std::error_code ec;
    // The error_code overload reports a bad path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": font file not found";
        return nullptr;
    }
    d.ft = FtLibrary::Get(error);
    if (!d.ft) {
        error = path + ": " + error;
        return nullptr;
    }
    d.blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!d.blob) {
        error = path + ": cannot read the font file";
        return nullptr;
    }
    unsigned length = 0;
    const char* data = hb_blob_get_data(d.blob, &length);
    // FreeType does not copy the data, so the blob has to outlive the face. Index 0 is used here
    // and for the HarfBuzz face, so glyph ids mean the same in both.
    if (FT_Error err = FT_New_Memory_Face(d.ft->lib, reinterpret_cast<const FT_Byte*>(data),
                                          static_cast<FT_Long>(length), 0, &d.ftFace)) {
        // Keeps Impl's destructor from releasing a face that was not created.
        d.ftFace = nullptr;
        error = path + ": not a usable font (" + FtErrorText(err) + ")";
        return nullptr;
    }
    d.hbFace = hb_face_create(d.blob, 0);
    // hb_face_create does not return null for bad data but gives an empty face, so the glyph count
    // is the test.
    if (hb_face_get_glyph_count(d.hbFace) == 0) {
        error = path + ": the font has no glyphs";
        return nullptr;
    }
    d.unitsPerEm = static_cast<int>(hb_face_get_upem(d.hbFace));
    d.hbFont = hb_font_create(d.hbFace);
    hb_font_set_scale(d.hbFont, d.unitsPerEm, d.unitsPerEm);

    // Only fonts made purely of colour bitmaps count as colour. One that also has scalable
    // outlines takes the outline path and is drawn in the text colour.
    d.color = FT_HAS_COLOR(d.ftFace) && !FT_IS_SCALABLE(d.ftFace);
    if (d.color) {
        if (d.ftFace->num_fixed_sizes < 1) {
            error = path + ": colour font without bitmap strikes";
            return nullptr;
        }
        // The first strike is selected once and serves all sizes.
        if (FT_Error err = FT_Select_Size(d.ftFace, 0)) {
            error = path + ": cannot select the bitmap strike (" + FtErrorText(err) + ")";
            return nullptr;
        }
        d.strikePpem = static_cast<int>(d.ftFace->size->metrics.y_ppem);
    } else if (!FT_IS_SCALABLE(d.ftFace)) {
        error = path + ": bitmap-only fonts without colour are not supported";
        return nullptr;
    }

    hb_font_extents_t ext{};
    // When the font gives no usable extents, the FontMetrics defaults stay in place. Otherwise
    // font units become fractions of an em: 1900 of 2048 gives about 0.93.
    if (hb_font_get_h_extents(d.hbFont, &ext) && ext.ascender > 0) {
        const float upem = static_cast<float>(d.unitsPerEm);
        d.metrics.ascender = ext.ascender / upem;
        d.metrics.descender = ext.descender / upem;
        d.metrics.lineGap = ext.line_gap / upem;
    }
    return font;
}

const std::string& Font::name() const {
    return impl_->name;
}
const std::string& Font::path() const {
    return impl_->path;
}
uint32_t Font::id() const {
    return impl_->id;
}
bool Font::isColor() const {
    return impl_->color;
}
int Font::unitsPerEm() const {
    return impl_->unitsPerEm;
}
const FontMetrics& Font::metrics() const {
    return impl_->metrics;
}

// Asks this font alone; fallbacks are not searched.
bool Font::HasGlyph(char32_t codePoint) const {
    return NominalGlyph(codePoint) != 0;
}

// Returns 0 for an unmapped code point, the same value as the font's missing-glyph entry, so
// callers need just one test.
uint32_t Font::NominalGlyph(char32_t codePoint) const {
    hb_codepoint_t gid = 0;
    return hb_font_get_nominal_glyph(impl_->hbFont, codePoint, &gid) ? gid : 0;
}

namespace {
// Bumped whenever any font's fallbacks change: a chain runs through other fonts' lists.
uint64_t gFallbackGeneration = 1;
}  // namespace

// Null and the font itself are ignored. Duplicates are stored, and Chain filters them out.
void Font::AddFallback(std::shared_ptr<Font> fallback) {
    if (fallback && fallback.get() != this) {
        impl_->fallbacks.push_back(std::move(fallback));
        ++gFallbackGeneration;
    }
}

const std::vector<std::shared_ptr<Font>>& Font::fallbacks() const {
    return impl_->fallbacks;
}
void Font::ClearFallbacks() {
    impl_->fallbacks.clear();
    ++gFallbackGeneration;
}

// Lists this font first, then its fallbacks depth first, each font once. If A falls back to B and
// C, and B to D, the result is A, B, D, C. The reference stays the same, but its contents change
// on the first call after any font's fallbacks change.
const std::vector<const Font*>& Font::Chain() const {
    std::vector<const Font*>& chain = impl_->chain;
    if (impl_->chainGeneration == gFallbackGeneration) return chain;
    impl_->chainGeneration = gFallbackGeneration;
    chain.clear();
    std::vector<const Font*> stack{this};
    while (!stack.empty()) {
        const Font* f = stack.back();
        stack.pop_back();
        // Besides removing duplicates, this ends the walk when fonts fall back to each other in a
        // circle.
        if (std::find(chain.begin(), chain.end(), f) != chain.end()) continue;
        chain.push_back(f);
        const auto& fb = f->impl_->fallbacks;
        // Pushed in reverse so that the first fallback is popped, and so searched, first.
        for (auto it = fb.rbegin(); it != fb.rend(); ++it) stack.push_back(it->get());
    }
    return chain;
}

}  // namespace engine
