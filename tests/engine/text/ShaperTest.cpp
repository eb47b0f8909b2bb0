#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "TextTestFonts.h"
#include "engine/text/TextShaper.h"
#include "engine/text/Utf.h"

namespace engine {
namespace {

using test::ArabicChain;
using test::TestFonts;

struct HbGlyph {
    uint32_t gid;
    int cluster;
    int dx, dy, advance;
};

// Reads the recorded `hb-shape --no-glyph-names --cluster-level=1` line of a test data file.
std::vector<HbGlyph> ReadHbShape(const std::string& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
    }
    std::vector<HbGlyph> out;
    const std::regex item(R"((\d+)=(\d+)(?:@(-?\d+),(-?\d+))?\+(-?\d+))");
    for (std::sregex_iterator it(line.begin(), line.end(), item), end; it != end; ++it) {
        const auto& m = *it;
        out.push_back({static_cast<uint32_t>(std::stoul(m[1])), std::stoi(m[2]), m[3].matched ? std::stoi(m[3]) : 0,
                       m[4].matched ? std::stoi(m[4]) : 0, std::stoi(m[5])});
    }
    return out;
}

TEST(TextShaper, BattaMatchesHarfBuzzReference) {
    // Reference recorded from hb-shape (see the data file's header for the command).
    const auto expected = ReadHbShape(std::string(QUILLARY_TEST_CONTENT) + "/text/batta.hb-shape.txt");
    ASSERT_EQ(expected.size(), 5u) << "fatha + shadda are one mark glyph in this font";

    TextShaper shaper;
    const ShapedText t = shaper.Shape("بَطَّة", ArabicChain());
    ASSERT_EQ(t.glyphs.size(), expected.size());
    EXPECT_EQ(t.utf16Length, 6);
    EXPECT_FALSE(t.missingGlyphs);
    const float upem = static_cast<float>(ArabicChain().unitsPerEm());
    float pen = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        const ShapedGlyph& g = t.glyphs[i];
        EXPECT_EQ(g.font, &ArabicChain());
        EXPECT_EQ(g.glyphId, expected[i].gid);
        EXPECT_EQ(g.charStart, expected[i].cluster);  // one UTF-16 unit per code point here
        EXPECT_NEAR(g.position.x * upem, pen + expected[i].dx, 0.01);
        EXPECT_NEAR(g.position.y * upem, expected[i].dy, 0.01);
        EXPECT_NEAR(g.advance * upem, expected[i].advance, 0.01);
        EXPECT_TRUE(g.rtl);
        pen += expected[i].advance;
    }
    // Sorted unique clusters give each glyph its characters; the merged mark spans two.
    const std::vector<std::pair<int, int>> ranges{{5, 6}, {3, 5}, {2, 3}, {1, 2}, {0, 1}};
    for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(t.glyphs[i].charStart, ranges[i].first) << i;
        EXPECT_EQ(t.glyphs[i].charEnd, ranges[i].second) << i;
        EXPECT_EQ(t.glyphs[i].logicalIndex, static_cast<int>(ranges.size() - 1 - i)) << i;
    }
    EXPECT_TRUE(t.lines[0].rtl);
}

TEST(TextShaper, SeparatedLettersTakeIsolatedForms) {
    const Font& font = ArabicChain();
    TextShaper shaper;
    const ShapedText t = shaper.Shape("ا ب ت", font);
    ASSERT_EQ(t.glyphs.size(), 5u);
    // Visual order is right to left: ت, space, ب, space, ا.
    EXPECT_EQ(t.glyphs[0].glyphId, font.NominalGlyph(U'ت'));
    EXPECT_EQ(t.glyphs[2].glyphId, font.NominalGlyph(U'ب'));
    EXPECT_EQ(t.glyphs[4].glyphId, font.NominalGlyph(U'ا'));
    // Joined, the same letters change form, so the check above means something.
    const ShapedText joined = shaper.Shape("بت", font);
    ASSERT_EQ(joined.glyphs.size(), 2u);
    EXPECT_NE(joined.glyphs[1].glyphId, font.NominalGlyph(U'ب'));
    EXPECT_NE(joined.glyphs[0].glyphId, font.NominalGlyph(U'ت'));
}

// Digits and Latin inside Arabic read left to right; the Arabic runs read right to left.
TEST(TextShaper, MixedTextKeepsNumbersAndLatinLeftToRight) {
    TextShaper shaper;
    // "العدد 123 abc": logical UTF-16 indices 0-4 Arabic, 6-8 digits, 10-12 Latin.
    const ShapedText t = shaper.Shape("العدد 123 abc", ArabicChain());
    ASSERT_FALSE(t.missingGlyphs);
    auto xOf = [&](int charIndex) {
        for (const ShapedGlyph& g : t.glyphs)
            if (g.charStart == charIndex) return g.position.x;
        ADD_FAILURE() << "no glyph for character " << charIndex;
        return 0.0f;
    };
    EXPECT_LT(xOf(6), xOf(7));
    EXPECT_LT(xOf(7), xOf(8));
    EXPECT_LT(xOf(10), xOf(11));
    EXPECT_LT(xOf(11), xOf(12));
    EXPECT_GT(xOf(0), xOf(4));   // Arabic: first letter rightmost
    EXPECT_GT(xOf(4), xOf(8));   // the number sits left of the Arabic word
    EXPECT_GT(xOf(6), xOf(12));  // and "abc", coming after it, further left
    for (const ShapedGlyph& g : t.glyphs) {
        if (g.charStart >= 10) {
            EXPECT_EQ(g.font, TestFonts::Get().latin.get()) << "Latin falls back";
        }
    }

    // In a left-to-right paragraph a number after an Arabic word belongs to the word's
    // right-to-left run: "go بطة 42" shows as "go 42 ةطب".
    const ShapedText ltr = shaper.Shape("go بطة 42", ArabicChain(), TextDirection::Auto);
    EXPECT_FALSE(ltr.lines[0].rtl);
    std::vector<int> order;
    for (const ShapedGlyph& g : ltr.glyphs) order.push_back(g.charStart);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 7, 8, 6, 5, 4, 3}));
}

TEST(TextShaper, EmojiComeFromTheColourFontAsOneGlyphEach) {
    const auto& fonts = TestFonts::Get();
    TextShaper shaper;
    struct Case {
        const char* text;
        int emojiStart, emojiEnd;  // UTF-16 range of the one emoji glyph
    };
    const Case cases[] = {
        {"قط 🐱", 3, 5},        {"👨‍👩‍👧", 0, 8},  // ZWJ family: three people, two joiners
        {"حب ❤️", 3, 5},                                // heart + U+FE0F
        {"🇸🇦", 0, 4},                                         // flag from two regional indicators
        {"👍🏽!", 0, 4},                                  // skin-tone modifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedText t = shaper.Shape(c.text, *fonts.arabic);
        EXPECT_FALSE(t.missingGlyphs);
        int emoji = 0;
        for (const ShapedGlyph& g : t.glyphs) {
            if (g.font != fonts.emoji.get()) continue;
            ++emoji;
            EXPECT_NE(g.glyphId, 0u);
            EXPECT_EQ(g.charStart, c.emojiStart);
            EXPECT_EQ(g.charEnd, c.emojiEnd);
        }
        EXPECT_EQ(emoji, 1);
    }
    // The space beside an emoji stays a text space, not the emoji font's wide one.
    const ShapedText t = shaper.Shape("🐱 قط", *fonts.arabic);
    for (const ShapedGlyph& g : t.glyphs) {
        if (g.charStart == 2) {
            EXPECT_EQ(g.font, fonts.arabic.get());
        }
    }
}

TEST(TextShaper, LinesAndBrokenInput) {
    TextShaper shaper;
    const ShapedText t = shaper.Shape("بطة\r\nab\n", ArabicChain());
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_TRUE(t.lines[0].rtl);
    EXPECT_FALSE(t.lines[1].rtl);
    EXPECT_EQ(t.lines[0].charStart, 0);
    EXPECT_EQ(t.lines[0].charEnd, 3);  // without "\r\n"
    EXPECT_EQ(t.lines[1].charStart, 5);
    EXPECT_EQ(t.lines[2].glyphCount, 0);
    EXPECT_EQ(t.glyphs.back().charEnd, 7);  // b ends at its line's end, not at the next line
    for (const ShapedGlyph& g : t.glyphs) EXPECT_NE(g.glyphId, 0u);

    // Bad bytes become U+FFFD, one per byte; nothing crashes, nothing is skipped.
    const ShapedText bad = shaper.Shape(std::string("a\xff\xc3(b\xe2\x82", 7), ArabicChain());
    EXPECT_EQ(bad.glyphs.size(), 7u);
    EXPECT_EQ(bad.utf16Length, 7);
    // A character no font has is flagged and drawn as the missing glyph.
    const ShapedText none = shaper.Shape("ب\uE000", ArabicChain());
    EXPECT_TRUE(none.missingGlyphs);
    ASSERT_EQ(none.glyphs.size(), 2u);
    EXPECT_EQ(none.glyphs[0].glyphId, 0u);

    const ShapedText empty = shaper.Shape("", ArabicChain());
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_EQ(empty.lines.size(), 1u);
}

TEST(Utf, DecodesToUtf16Offsets) {
    const DecodedText d = DecodeUtf8("aب😀");
    EXPECT_EQ(d.codePoints, U"aب😀");
    EXPECT_EQ(d.utf16Start, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(Utf16Length("بَطَّة"), 6);
    // Overlong encoding and an encoded surrogate are rejected byte by byte.
    EXPECT_EQ(DecodeUtf8("\xc0\xaf").codePoints, U"\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80").codePoints, U"\uFFFD\uFFFD\uFFFD");
}

TEST(Font, BadFilesGiveErrorsNamingTheFile) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/Missing.ttf", error));
    EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("not found"), std::string::npos) << error;

    const std::string notFont = std::string(QUILLARY_TEST_CONTENT) + "/text/batta.hb-shape.txt";
    error.clear();
    EXPECT_FALSE(Font::Load(notFont, error));
    EXPECT_NE(error.find(notFont), std::string::npos) << error;
}

TEST(Font, ChainAndMetrics) {
    const auto& fonts = TestFonts::Get();
    const auto chain = fonts.arabic->Chain();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[2], fonts.emoji.get());
    // A cycle does not repeat fonts.
    fonts.emoji->AddFallback(fonts.arabic);
    EXPECT_EQ(fonts.arabic->Chain().size(), 3u);
    EXPECT_EQ(fonts.emoji->Chain().size(), 3u);
    fonts.emoji->ClearFallbacks();

    EXPECT_TRUE(fonts.emoji->isColor());
    EXPECT_FALSE(fonts.arabic->isColor());
    EXPECT_EQ(fonts.arabic->name(), "NotoSansArabic-Bold");
    EXPECT_GT(fonts.arabic->metrics().ascender, 0.5f);
    EXPECT_LT(fonts.arabic->metrics().descender, 0.0f);
    EXPECT_NE(fonts.arabic->id(), fonts.latin->id());
}

}  // namespace
}  // namespace engine
