/*
 * Feeds randomly built strings through shaping and mesh building and checks properties that must
 * hold for any input, without comparing against recorded output. Each round encodes code points
 * from a fixed pool into UTF-8, mixes in raw bytes, shapes the result and builds a mesh from it.
 * The shaper, atlas and both outputs live across all rounds, so state left by one text can surface
 * in the next.
 */
#include <gtest/gtest.h>

#include <random>

#include "TextTestFonts.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextMesh.h"

namespace engine {
namespace {

// Picks the sequence length from the value's size: U+0628 is below 0x800, so it becomes 0xD8 0xA8.
// Surrogates and values above 0x10FFFF are not checked for, so the caller must pass valid code
// points.
void AppendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 63)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 63)));
        s.push_back(static_cast<char>(0x80 | (c & 63)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 63)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 63)));
        s.push_back(static_cast<char>(0x80 | (c & 63)));
    }
}

// Random mixes of letters, marks, joiners, emoji parts, bidi controls, line breaks and stray
// bytes: every glyph keeps a valid character range, logical ranks are a permutation, and
// quads never go backwards in character order.
TEST(RandomText, LayoutInvariantsHold) {
    const char32_t pool[] = {U'ب',    U'َ',    U'ّ',    U'ط',   U'ة',   U'ل',   U'ا',    U' ',    U'\n',   U'\r',
                             U'1',    U'a',   U'(',   U')',   0x200D, 0xFE0F, 0x1F468, 0x1F469, 0x1F3FD, 0x1F1F8,
                             0x1F1E6, 0x202B, 0x202C, 0x2067, 0x2069, 0x200F, 0xE000,  U'א'};
    // The fixed seed makes every run produce the same texts, so a failure can be repeated.
    std::mt19937 rng(7);
    TextShaper shaper;
    GlyphAtlas atlas(256);
    ShapedText shaped;
    TextMesh mesh;
    for (int iteration = 0; iteration < 600; ++iteration) {
        std::string text;
        // Gives 0 to 19 items, so empty text is covered too.
        const int length = static_cast<int>(rng() % 20);
        for (int i = 0; i < length; ++i) {
            if (rng() % 10 == 0)
                text.push_back(static_cast<char>(rng() % 256));
            else
                AppendUtf8(text, pool[rng() % std::size(pool)]);
        }
        SCOPED_TRACE(text);
        shaper.Shape(text, test::ArabicChain(), static_cast<TextDirection>(rng() % 3), shaped);
        TextStyle style;
        style.size = static_cast<float>(4 + rng() % 60);
        BuildTextMesh(shaped, test::ArabicChain(), atlas, style, mesh);

        // With n glyphs, indexes below n and every count exactly 1, no rank is repeated or left
        // out.
        std::vector<int> seen(shaped.glyphs.size(), 0);
        for (const ShapedGlyph& g : shaped.glyphs) {
            ASSERT_LT(g.charStart, g.charEnd);
            ASSERT_LE(g.charEnd, shaped.utf16Length);
            ASSERT_LT(g.logicalIndex, static_cast<int>(seen.size()));
            ++seen[g.logicalIndex];
        }
        for (int count : seen) ASSERT_EQ(count, 1);
        // Equal starts pass, since several quads may come from one character.
        for (size_t q = 1; q < mesh.quads.size(); ++q) ASSERT_LE(mesh.quads[q - 1].charStart, mesh.quads[q].charStart);
    }
}

}  // namespace
}  // namespace engine
