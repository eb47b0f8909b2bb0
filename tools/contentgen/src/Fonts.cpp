/*
 * Turns characters, emoji sequences and label text into pixels using one FreeType face per file.
 * HarfBuzz picks and places the glyphs for emoji and labels, while single characters go straight
 * through the font's character map. The methods share the face, its current size and its one glyph
 * slot, so each sets the size before loading and copies or draws a bitmap before the next load
 * replaces it. This shared state also means one FontFile must not be used from two threads at
 * once.
 */
#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "Utf8.h"

namespace contentgen {

struct FontFile::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* hbFont = nullptr;
    int hbSize = 0;

    // Keeps one HarfBuzz font, for the size last asked for; switching sizes rebuilds it. Set the
    // face's size before calling. Impl owns the result, so callers must not destroy it, and a call
    // with another size invalidates it.
    hb_font_t* Shaper(int pixelsPerEm) {
        if (hbFont && hbSize == pixelsPerEm) return hbFont;
        if (hbFont) hb_font_destroy(hbFont);
        hbFont = hb_ft_font_create_referenced(face);
        hbSize = pixelsPerEm;
        return hbFont;
    }
};

FontFile::FontFile(const std::string& path) : impl_(std::make_unique<Impl>()), path_(path) {
    if (FT_Init_FreeType(&impl_->library) != 0) Fail(path, "", "FreeType failed to start");
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0)
        Fail(path, "", "cannot be opened as a font (is the fonts package installed?)");
}

// The HarfBuzz font holds its own reference to the face, so it goes first, then the face, and the
// library last.
FontFile::~FontFile() {
    if (impl_->hbFont) hb_font_destroy(impl_->hbFont);
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

namespace {

// Expects one byte per pixel. Rows are stepped by pitch because they may be padded beyond the
// visible width. A glyph without ink, such as a space, gives an empty image.
GrayImage CopyGray(const FT_Bitmap& bm) {
    GrayImage out(int(bm.width), int(bm.rows));
    for (int y = 0; y < int(bm.rows); ++y)
        for (int x = 0; x < int(bm.width); ++x) out.Ref(x, y) = bm.buffer[y * bm.pitch + x];
    return out;
}

}  // namespace

GlyphMask FontFile::RenderChar(char32_t c, int pixelsPerEm) {
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelsPerEm));
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    // Index 0 is the font's missing-glyph box, which would otherwise render without any error.
    if (index == 0) Fail(path_, "", "has no glyph for " + CodePointList(std::u32string(1, c)));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        Fail(path_, "", "cannot render " + CodePointList(std::u32string(1, c)));
    GlyphMask out;
    out.mask = CopyGray(face->glyph->bitmap);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    return out;
}

RgbaImage FontFile::RenderEmoji(const std::u32string& sequence) {
    FT_Face face = impl_->face;
    if (face->num_fixed_sizes < 1) Fail(path_, "", "has no colour bitmap strike");
    FT_Select_Size(face, 0);
    // -1 is no real pixel size, so the emoji strike never shares a cached font with label text.
    hb_font_t* font = impl_->Shaper(-1);
    // The cached font may still hold metrics from an earlier face size; this makes HarfBuzz read
    // them again.
    hb_ft_font_changed(font);
    hb_buffer_t* buf = hb_buffer_create();
    for (char32_t c : sequence) hb_buffer_add(buf, hb_codepoint_t(c), 0);
    hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const unsigned gid = count ? info[0].codepoint : 0;
    hb_buffer_destroy(buf);
    const std::string what = CodePointList(sequence);
    // A sequence the font cannot join comes out as several glyphs and is refused. The buffer is
    // already released here, so the throw leaks nothing.
    if (count != 1 || gid == 0) Fail(path_, "", what + " does not form one emoji picture");
    if (FT_Load_Glyph(face, gid, FT_LOAD_COLOR) != 0) Fail(path_, "", "cannot load the picture of " + what);
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) Fail(path_, "", what + " has no colour bitmap");
    RgbaImage out(int(bm.width), int(bm.rows));
    for (int y = 0; y < int(bm.rows); ++y)
        for (int x = 0; x < int(bm.width); ++x) {
            const uint8_t* s = bm.buffer + y * bm.pitch + x * 4;  // premultiplied BGRA
            uint8_t* d = out.At(x, y);
            const int a = s[3];
            // Divides the alpha back out with rounding: 64 at alpha 128 becomes (16320 + 64) / 128
            // = 128. Fully transparent pixels become 0, which avoids dividing by zero.
            auto unpremultiply = [a](int v) { return a ? uint8_t(std::min(255, (v * 255 + a / 2) / a)) : uint8_t(0); };
            d[0] = unpremultiply(s[2]);
            d[1] = unpremultiply(s[1]);
            d[2] = unpremultiply(s[0]);
            d[3] = uint8_t(a);
        }
    return out;
}

float FontFile::DrawText(RgbaImage& target, const std::string& utf8, float x, float y, int pixelsPerEm, Color8 color,
                         float align) {
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelsPerEm));
    hb_font_t* font = impl_->Shaper(pixelsPerEm);
    hb_ft_font_changed(font);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, utf8.c_str(), int(utf8.size()), 0, int(utf8.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    float width = 0;
    // HarfBuzz positions here are in 1/64 pixel: an advance of 640 is 10 pixels.
    for (unsigned i = 0; i < count; ++i) width += pos[i].x_advance / 64.f;
    // The whole width is needed before drawing: 40 pixels centred on x = 100 start at 80.
    float pen = x - width * align;
    for (unsigned i = 0; i < count; ++i) {
        if (FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot g = face->glyph;
            const GrayImage m = CopyGray(g->bitmap);
            // Only the drawn position is rounded; pen keeps its fraction, so rounding errors do
            // not add up along the line.
            const int gx = int(std::lround(pen + pos[i].x_offset / 64.f)) + g->bitmap_left;
            // Font offsets grow upwards and image rows downwards, hence the subtractions.
            const int gy = int(std::lround(y - pos[i].y_offset / 64.f)) - g->bitmap_top;
            target.DrawMask(m, gx, gy, color);
        }
        // Advances even when a glyph failed to load, so the rest of the text keeps its place.
        pen += pos[i].x_advance / 64.f;
    }
    hb_buffer_destroy(buf);
    return width;
}

}  // namespace contentgen
