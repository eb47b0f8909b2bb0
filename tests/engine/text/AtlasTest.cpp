/*
 * Checks how glyphs are rasterised into shared RGBA pages and cached for reuse. Each test builds
 * its own atlas, asks it for glyphs by font, glyph number and pixel size, and then inspects the
 * returned entry together with the page it names. Page state is followed through the dirty flag
 * and version, and the atlas as a whole through its generation.
 */
#include <gtest/gtest.h>

#include "TextTestFonts.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {
namespace {

using test::TestFonts;

// Rows are packed with no padding, four bytes per texel: on a 256 wide page (3, 2) starts at byte
// (2 * 256 + 3) * 4 = 2060. Nothing checks the range, so callers stay inside a glyph's rect.
const uint8_t* Pixel(const AtlasPage& p, int x, int y) {
    return &(*p.pixels)[(static_cast<size_t>(y) * p.width + x) * 4];
}

TEST(GlyphAtlas, CachesByFontGlyphAndSize) {
    const Font& arabic = *TestFonts::Get().arabic;
    const uint32_t beh = arabic.NominalGlyph(U'ب');
    GlyphAtlas atlas(256);
    // The reference is kept across later Get() calls, so entries must not move in memory as the
    // cache grows.
    const AtlasGlyph& a = atlas.Get(arabic, beh, 48);
    ASSERT_EQ(a.page, 0);
    EXPECT_TRUE(atlas.page(0).dirty);
    const uint64_t version = atlas.page(0).version;
    atlas.MarkClean(0);

    // Same key: the same entry, no new pixels, the page stays clean.
    EXPECT_EQ(&atlas.Get(arabic, beh, 48), &a);
    EXPECT_FALSE(atlas.page(0).dirty);
    EXPECT_EQ(atlas.page(0).version, version);

    // Another size or another font is another glyph, and dirties the page again.
    const AtlasGlyph& big = atlas.Get(arabic, beh, 96);
    EXPECT_GT(big.width, a.width);
    EXPECT_TRUE(atlas.page(0).dirty);
    EXPECT_GT(atlas.page(0).version, version);
    const Font& latin = *TestFonts::Get().latin;
    // The same glyph number is passed on purpose, leaving the font as the only part of the key
    // that differs.
    EXPECT_NE(&atlas.Get(latin, beh, 48), &a);
    EXPECT_EQ(atlas.glyphCount(), 3u);

    // Glyph rects never overlap and keep a transparent border.
    EXPECT_FALSE(a.x < big.x + big.width + 1 && big.x < a.x + a.width + 1 && a.y < big.y + big.height + 1 &&
                 big.y < a.y + a.height + 1);
}

TEST(GlyphAtlas, OutlinesAreWhiteCoverageAndEmojiKeepColour) {
    const auto& fonts = TestFonts::Get();
    GlyphAtlas atlas(512);
    const AtlasGlyph& g = atlas.Get(*fonts.arabic, fonts.arabic->NominalGlyph(U'ب'), 64);
    ASSERT_GE(g.page, 0);
    EXPECT_FALSE(g.color);
    int covered = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) {
            const uint8_t* p = Pixel(atlas.page(g.page), x, y);
            // The AND is 255 only if all three channels are, and it must hold for uncovered texels
            // too; the shape lives in alpha alone.
            EXPECT_EQ(p[0] & p[1] & p[2], 255);
            covered += p[3] == 255;
        }
    EXPECT_GT(covered, g.width * g.height / 8);

    // The cat emoji, scaled from its 109 ppem strike to 64 px, straight alpha RGBA.
    const uint32_t cat = fonts.emoji->NominalGlyph(U'🐱');
    const AtlasGlyph& e = atlas.Get(*fonts.emoji, cat, 64);
    ASSERT_GE(e.page, 0);
    EXPECT_TRUE(e.color);
    // Integer division gives 75 here (75.2 exactly) and 79 for the width (79.9), hence the
    // tolerance of 1.
    EXPECT_NEAR(e.height, 128 * 64 / 109, 1);
    EXPECT_NEAR(e.width, 136 * 64 / 109, 1);
    int colourful = 0;
    for (int y = e.y; y < e.y + e.height; ++y)
        for (int x = e.x; x < e.x + e.width; ++x) {
            const uint8_t* p = Pixel(atlas.page(e.page), x, y);
            if (p[3] == 255 && (p[0] != p[1] || p[1] != p[2])) ++colourful;
        }
    EXPECT_GT(colourful, e.width * e.height / 4);

    // A space has nothing to draw.
    EXPECT_EQ(atlas.Get(*fonts.arabic, fonts.arabic->NominalGlyph(U' '), 64).page, -1);
}

TEST(GlyphAtlas, FullPagesOpenNewOnesAndHugeGlyphsGetTheirOwn) {
    const Font& arabic = *TestFonts::Get().arabic;
    GlyphAtlas atlas(64);
    const uint32_t alef = arabic.NominalGlyph(U'ا');
    for (int size = 20; size < 60; ++size) atlas.Get(arabic, alef, size);
    EXPECT_GT(atlas.pageCount(), 1);
    // Checked before the huge glyph is added, because its page need not be 64 wide.
    for (int i = 0; i < atlas.pageCount(); ++i) EXPECT_EQ(atlas.page(i).width, 64);

    const AtlasGlyph& huge = atlas.Get(arabic, alef, 300);
    ASSERT_GE(huge.page, 0);
    EXPECT_GE(atlas.page(huge.page).height, huge.height);
    // Holds only if uvs are divided by the size of the glyph's own page.
    EXPECT_LE(huge.uvMax.y, 1.0f);

    const uint64_t gen = atlas.generation();
    atlas.Clear();
    EXPECT_EQ(atlas.pageCount(), 0);
    // Text meshes built earlier hold uvs into the dropped pages; the higher generation marks them
    // as stale.
    EXPECT_GT(atlas.generation(), gen);
}

}  // namespace
}  // namespace engine
