#include <gtest/gtest.h>

#include "TextTestFonts.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextMesh.h"

namespace engine {
namespace {

using test::ArabicChain;
using test::TestFonts;

struct MeshFixture : ::testing::Test {
    TextShaper shaper;
    GlyphAtlas atlas{512};
    TextMesh mesh;
    TextStyle style;

    void Build(const std::string& text) {
        BuildTextMesh(shaper.Shape(text, ArabicChain()), ArabicChain(), atlas, style, mesh);
    }
    Vec2 Min(int quad) const { return mesh.positions[quad * 4]; }      // bottom-left
    Vec2 Max(int quad) const { return mesh.positions[quad * 4 + 2]; }  // top-right
};

TEST_F(MeshFixture, QuadsFollowLogicalCharacterOrder) {
    Build("بَطَّة");
    ASSERT_EQ(mesh.quads.size(), 5u);
    ASSERT_EQ(mesh.vertexCount(), 20u);
    // ب, its fatha, ط, the shadda+fatha glyph (two characters, one quad), ة.
    const std::vector<std::pair<int, int>> ranges{{0, 1}, {1, 2}, {2, 3}, {3, 5}, {5, 6}};
    for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(mesh.quads[i].charStart, ranges[i].first) << i;
        EXPECT_EQ(mesh.quads[i].charEnd, ranges[i].second) << i;
    }
    // Quad 0 is the rightmost letter; quad 1, its mark, sits above it.
    EXPECT_GT(Min(0).x, Max(4).x - 1);
    EXPECT_GT(Min(1).y, Min(0).y);
    EXPECT_LT(Min(1).x, Max(0).x);
    EXPECT_GT(Max(1).x, Min(0).x);
    // The merged mark is over ط.
    EXPECT_GT(Min(3).y, Min(2).y);
    EXPECT_LT(Min(3).x, Max(2).x);
    EXPECT_GT(Max(3).x, Min(2).x);

    EXPECT_EQ(QuadsForCharacters(mesh, 2), 2);  // ب + fatha
    EXPECT_EQ(QuadsForCharacters(mesh, 4), 4);  // the mark glyph counts once it starts
    EXPECT_EQ(QuadsForCharacters(mesh, 6), 5);
}

TEST_F(MeshFixture, EmojiIsOneColourQuadAndSpacesHaveNone) {
    style.color = {0, 0, 1, 0.5f};
    Build("قط 🐱");
    ASSERT_EQ(mesh.quads.size(), 3u);  // ق, ط, cat; no quad for the space
    const TextQuad& cat = mesh.quads[2];
    EXPECT_TRUE(cat.color);
    EXPECT_EQ(cat.charStart, 3);
    EXPECT_EQ(cat.charEnd, 5);
    for (int v = 8; v < 12; ++v) EXPECT_EQ(mesh.colors[v], Color(1, 1, 1, 0.5f)) << "emoji keep their colours";
    for (int v = 0; v < 8; ++v) EXPECT_EQ(mesh.colors[v], style.color);
    // Its uvs point at colour pixels.
    const AtlasPage& page = atlas.page(cat.page);
    const Vec2 uv = (mesh.uvs[8] + mesh.uvs[10]) * 0.5f;  // bottom-left origin
    const uint8_t* p = &(*page.pixels)[(static_cast<size_t>((1 - uv.y) * page.height) * page.width +
                                        static_cast<size_t>(uv.x * page.width)) *
                                       4];
    EXPECT_GT(p[3], 200);
    EXPECT_FALSE(p[0] == p[1] && p[1] == p[2]);
    // Scaled to the text size: the strike's 128 rows per 109 ppem.
    EXPECT_NEAR(Max(2).y - Min(2).y, style.size * 128 / 109, 1.5f);
    EXPECT_EQ(QuadsForCharacters(mesh, 3), 2);
}

TEST_F(MeshFixture, AlignmentPlacesTheBlockInItsBox) {
    const float size = 40;
    style.size = size;
    style.rectMin = {-200, -100};
    style.rectMax = {200, 100};
    const FontMetrics& m = ArabicChain().metrics();
    const float width = shaper.Shape("بطة", ArabicChain()).lines[0].width * size;
    struct Case {
        HorizontalAlignment h;
        VerticalAlignment v;
        float lineLeft, baseline;
    };
    const Case cases[] = {
        {HorizontalAlignment::Left, VerticalAlignment::Top, -200, 100 - m.ascender * size},
        {HorizontalAlignment::Center, VerticalAlignment::Middle, -width / 2,
         (m.ascender - m.descender) * size / 2 - m.ascender * size},
        {HorizontalAlignment::Right, VerticalAlignment::Bottom, 200 - width, -100 - m.descender * size},
    };
    for (const Case& c : cases) {
        style.horizontal = c.h;
        style.vertical = c.v;
        Build("بطة");
        // Glyph boxes lie within a pixel of the line's advance span and around the baseline.
        EXPECT_GE(mesh.boundsMin.x, c.lineLeft - 2);
        EXPECT_LE(mesh.boundsMax.x, c.lineLeft + width + 2);
        EXPECT_NEAR(mesh.boundsMax.x - mesh.boundsMin.x, width, 4);
        EXPECT_LT(mesh.boundsMin.y, c.baseline);
        EXPECT_GT(mesh.boundsMax.y, c.baseline + size * 0.3f);
    }

    // Two lines: the second baseline one line height lower, each line centred on its own.
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Top;
    style.rectMin = style.rectMax = Vec2(0.0f);
    Build("ب\nب");
    ASSERT_EQ(mesh.quads.size(), 2u);
    EXPECT_NEAR(Min(0).y - Min(1).y, m.LineHeight() * size, 0.01f);
    EXPECT_FLOAT_EQ(Min(0).x, Min(1).x);
    EXPECT_NEAR(Min(0).x + Max(0).x, 0, 4);
}

TEST(TextBlock, VertexColoursLastUntilTheNextRebuild) {
    TextShaper shaper;
    GlyphAtlas atlas(512);
    TextBlock block;
    block.SetFont(TestFonts::Get().arabic);
    block.SetText("بَطَّة");
    TextStyle style;
    style.color = Color::Black();
    block.SetStyle(style);
    ASSERT_TRUE(block.NeedsRebuild(atlas));
    block.Rebuild(shaper, atlas);
    EXPECT_FALSE(block.NeedsRebuild(atlas));
    ASSERT_EQ(block.vertexCount(), 20u);

    std::vector<Color> colors(block.vertexColors().begin(), block.vertexColors().end());
    for (int v = 0; v < 8; ++v) colors[v] = Color(1, 0, 0);  // the first letter and its mark
    EXPECT_TRUE(block.SetVertexColors(colors));
    EXPECT_EQ(block.vertexColors()[7], Color(1, 0, 0));
    EXPECT_EQ(block.vertexColors()[8], Color::Black());

    block.SetText("بَطَّة");  // unchanged: nothing to rebuild
    EXPECT_FALSE(block.NeedsRebuild(atlas));
    style.color = Color::White();
    block.SetStyle(style);
    EXPECT_TRUE(block.NeedsRebuild(atlas));
    block.Rebuild(shaper, atlas);
    EXPECT_EQ(block.vertexColors()[0], Color::White());

    EXPECT_FALSE(block.SetVertexColors(std::vector<Color>(3, Color::Black())));
    EXPECT_EQ(block.vertexColors()[2], Color::Black());
    EXPECT_EQ(block.vertexColors()[3], Color::White());

    atlas.Clear();
    EXPECT_TRUE(block.NeedsRebuild(atlas)) << "uvs point into dropped pages";
    block.SetFont(nullptr);
    block.Rebuild(shaper, atlas);
    EXPECT_EQ(block.vertexCount(), 0u);
}

}  // namespace
}  // namespace engine
