// The text components in a live scene: drawn through the render module into an offscreen
// target, probed by pixel, with vertex colours, fonts by name and clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/common.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/text/ArabicText.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Label.h"
#include "engine/text/TextModule.h"
#include "engine/text/TextService.h"

namespace engine {
namespace {

constexpr int kWidth = 400, kHeight = 200;
const Color kRed{1, 0, 0, 1};

struct PixelBox {
    int x0, y0, x1, y1;  // inclusive-exclusive, pixels from the bottom-left
};

class TextScene : public ::testing::Test {
protected:
    void SetUp() override {
        SortingLayers::Reset();
        Log::Clear();
        EngineConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        engine = std::make_unique<Engine>(config);
        RegisterRenderModule(*engine);
        RegisterTextModule(*engine);
        engine->assets().Add<Sprite>("white", Sprite::Create(Texture::Create(100, 100, Color::White()), "white"));
        std::string error;
        target = OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_TRUE(target) << error;
    }
    void TearDown() override {
        target.reset();
        engine.reset();
    }

    // A black camera at 20 px per world unit, an overlay canvas of 400x200 units (1 px each)
    // and whatever objects are given.
    void Load(const std::string& canvasChildren, const std::string& worldObjects = "") {
        const std::string json = R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000"}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"},
                                             {"type": "Canvas", "referenceResolution": [400, 200]}],
             "children": [)" + canvasChildren +
                                 "]}" + (worldObjects.empty() ? "" : "," + worldObjects) + "]}";
        ASSERT_TRUE(engine->LoadSceneFromText("Test", json, "text test scene"));
        engine->Frame(1.0 / 60);
    }
    static std::string WordJson(const std::string& type, const std::string& text, const std::string& extra = "") {
        return R"({"name": "Word", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]},
                  {"type": ")" +
               type + R"(", "text": ")" + text + R"(", "fontSize": 120)" + extra + "}]}";
    }
    void Render() { RenderScene(*engine, *target); }

    // The on-screen pixel box of quad `q` of a text (overlay canvas: world units are pixels).
    template <class T>
    PixelBox QuadBox(T& text, int q) {
        const TextMesh& m = text.mesh();
        const Affine2D toWorld = text.transform().LocalToWorld();
        Vec2 lo{1e9f}, hi{-1e9f};
        for (int v = q * 4; v < q * 4 + 4; ++v) {
            const Vec3 p = toWorld.Apply({m.positions[v].x, m.positions[v].y, 0});
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
        }
        return {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
                static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y))};
    }
    // Pixels in `box` (or the whole target) passing `test`.
    template <class F>
    int Count(const PixelBox& box, F test) {
        target->ReadPixels(pixels);
        int n = 0;
        for (int y = std::max(0, box.y0); y < std::min(kHeight, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(kWidth, box.x1); ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
    static bool IsRed(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
    static bool IsWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    static bool IsInk(int r, int g, int b) { return r + g + b > 300; }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenTarget> target;
    std::vector<uint8_t> pixels;
};

const PixelBox kAll{0, 0, kWidth, kHeight};

TEST_F(TextScene, BattaDrawsJoinedAndColouringTwoQuadsColoursTheFirstLetterAndItsMark) {
    Load(WordJson("ArabicText", "بَطَّة"));
    auto* word = engine->Find("Canvas/Word")->GetComponent<ArabicText>();
    ASSERT_TRUE(word);
    ASSERT_EQ(word->vertexCount(), 20);  // 5 glyphs: fatha + shadda share one
    Render();
    const std::string plain = (std::filesystem::path(::testing::TempDir()) / "quillary-text-batta.png").string();
    ASSERT_TRUE(target->SavePng(plain));

    const PixelBox beh = QuadBox(*word, 0), fatha = QuadBox(*word, 1), tah = QuadBox(*word, 2),
                   marbuta = QuadBox(*word, 4);
    EXPECT_GT(beh.x0, tah.x0) << "right to left: the first letter is rightmost";
    EXPECT_GT(tah.x0, marbuta.x0);
    EXPECT_GT(fatha.y0, beh.y0 + 20) << "the fatha sits above its letter";
    EXPECT_GT(Count(beh, IsWhite), 200);
    EXPECT_GT(Count(fatha, IsWhite), 30);

    // Joined: the ink of ب runs on across its left edge into ط on some row.
    target->ReadPixels(pixels);
    bool joined = false;
    for (int y = beh.y0; y < beh.y1 && !joined; ++y) {
        bool all = true;
        for (int x = beh.x0 - 4; x <= beh.x0 + 4 && all; ++x)
            all = IsInk(pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4],
                        pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4 + 1],
                        pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4 + 2]);
        joined = all;
    }
    EXPECT_TRUE(joined);

    std::vector<Color> colors = word->GetVertexColors();
    std::fill(colors.begin(), colors.begin() + 8, kRed);
    word->SetVertexColors(colors);
    Render();
    ASSERT_TRUE(
        target->SavePng((std::filesystem::path(::testing::TempDir()) / "quillary-text-batta-coloured.png").string()));
    EXPECT_GT(Count(beh, IsRed), 200);
    EXPECT_GT(Count(fatha, IsRed), 30);
    // Red is only where quads 0 and 1 draw; the rest stays white.
    const int redTotal = Count(kAll, IsRed);
    EXPECT_LE(redTotal, Count(beh, IsRed) + Count(fatha, IsRed));
    EXPECT_GT(Count(marbuta, IsWhite), 300);
    EXPECT_EQ(Count(marbuta, IsRed), 0);
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(TextScene, VertexColoursLastUntilTextOrColourChange) {
    Load(WordJson("ArabicText", "بَطَّة"));
    auto* word = engine->Find("Canvas/Word")->GetComponent<ArabicText>();
    auto colourFirst = [&] {
        std::vector<Color> c = word->GetVertexColors();
        std::fill(c.begin(), c.begin() + 4, kRed);
        word->SetVertexColors(c);
    };
    colourFirst();
    Render();
    Render();
    EXPECT_EQ(word->GetVertexColors()[0], kRed) << "drawing keeps them";

    word->fontSize = 60;                             // layout only
    word->transform().localScale = {1.5f, 1.5f, 1};  // a sharper raster size
    Render();
    EXPECT_EQ(word->GetVertexColors()[0], kRed);

    word->SetText("بَطَّة");  // the same text: nothing to rebuild
    EXPECT_EQ(word->GetVertexColors()[0], kRed);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"new text", [&] { word->text = "بَطّ"; }},
        {"new colour",
         [&] {
             word->SetColor({0, 1, 0, 1});
         }},
        {"forced rebuild", [&] { word->ForceMeshUpdate(); }},
        {"new font",
         [&] {
             word->font = Asset<Font>{nullptr, "NotoNaskhArabic-Regular"};
         }},
    };
    for (const Case& c : cases) {
        colourFirst();
        c.change();
        Render();
        EXPECT_EQ(word->GetVertexColors()[0], word->color) << c.what;
    }
    EXPECT_EQ(word->font->name(), "NotoNaskhArabic-Regular");

    // A colour list of the wrong length is applied as far as it goes and logged.
    word->SetVertexColors(std::vector<Color>(4, kRed));
    EXPECT_EQ(word->GetVertexColors()[3], kRed);
    EXPECT_TRUE(Log::Contains("4 vertex colours given", LogLevel::Error));
}

TEST_F(TextScene, WorldTextSortsWithSprites) {
    // A white 2x2-unit square at the origin, and red world text over or under it.
    const std::string square = R"({"name": "Square", "scale": 2, "components": [
        {"type": "SpriteRenderer", "sprite": "white", "sortingOrder": 5}]})";
    Load("", square + R"(, {"name": "Sign", "components": [{"type": "ArabicWorldText", "text": "بطة",
        "fontSize": 2, "color": "#FF0000", "sortingOrder": 6}]})");
    auto* sign = engine->Find("Sign")->GetComponent<ArabicWorldText>();
    ASSERT_TRUE(sign);
    const PixelBox centre{180, 80, 220, 120};  // the square, 40 px wide at 20 px per unit
    Render();
    EXPECT_GT(Count(centre, IsRed), 50);
    EXPECT_GT(Count(kAll, IsRed), Count(centre, IsRed)) << "2 units of text is wider than the square";

    sign->sortingOrder = 4;
    Render();
    EXPECT_EQ(Count(centre, IsRed), 0);
    EXPECT_GT(Count(kAll, IsRed), 50);

    // At 20 px per unit a 2-unit em rasterises near 40 px: sharp, not scaled up from a guess.
    const TextMesh& m = sign->mesh();
    ASSERT_FALSE(m.quads.empty());
    const float quadHeight = m.positions[1].y - m.positions[0].y;
    EXPECT_GT(quadHeight, 0.5f);
    EXPECT_LT(quadHeight, 3.0f);
}

TEST_F(TextScene, PulsingTextReusesFewRasterSizesAndSettlesSharp) {
    Load(WordJson("ArabicText", "بطة"));
    auto* word = engine->Find("Canvas/Word")->GetComponent<ArabicText>();
    GlyphAtlas& atlas = engine->GetService<TextService>()->atlas();
    Render();
    const size_t still = atlas.glyphCount();
    for (int frame = 0; frame <= 60; ++frame) {
        const float s = 0.5f + frame / 60.0f;
        word->transform().localScale = {s, s, 1};
        Render();
    }
    // 3 glyphs; one raster size per frame would add 180.
    EXPECT_LE(atlas.glyphCount() - still, 3u * 12);

    // Held still, the glyphs rasterise at their on-screen size: whole pixels per quad.
    for (int frame = 0; frame < 10; ++frame) Render();
    const float scale = word->transform().lossyScale().x;
    const TextMesh& m = word->mesh();
    ASSERT_EQ(m.quads.size(), 3u);
    for (int q = 0; q < 3; ++q) {
        const float h = (m.positions[q * 4 + 1].y - m.positions[q * 4].y) * scale;
        EXPECT_NEAR(h, std::round(h), 1e-3f) << "quad " << q;
    }
}

TEST_F(TextScene, AtlasOfManyPagesStartsAfreshWithTheNextSceneAndTextStillDraws) {
    const std::string word = WordJson("ArabicText", "بطة", R"(, "color": "#FFFFFF")");
    Load(word);
    GlyphAtlas& atlas = engine->GetService<TextService>()->atlas();
    Render();
    const int ink = Count(kAll, IsInk);
    ASSERT_GT(ink, 500);
    ASSERT_LE(atlas.pageCount(), 1);
    // A page's texture draws from the atlas's own pixels: each page is held once.
    TextService& text = *engine->GetService<TextService>();
    ASSERT_TRUE(text.PageTexture(0));
    EXPECT_EQ(text.PageTexture(0)->pixelData(), atlas.page(0).pixels->data());
    const uint64_t version = text.PageTexture(0)->version();
    // Large raster sizes fill pages fast.
    auto& t = engine->Find("Canvas/Word")->transform();
    for (float s = 1.5f; atlas.pageCount() <= 6 && s < 6.0f; s += 0.25f) {
        t.localScale = {s, s, 1};
        for (int frame = 0; frame < 12; ++frame) Render();
    }
    ASSERT_GT(atlas.pageCount(), 6);
    EXPECT_GT(text.PageTexture(0)->version(), version);  // glyphs added in place reach the screen

    Load(word);  // the same text in a new scene
    EXPECT_EQ(atlas.pageCount(), 0);
    Render();
    EXPECT_EQ(Count(kAll, IsInk), ink);
    EXPECT_EQ(atlas.pageCount(), 1);

    Load(word);  // a small atlas is kept
    EXPECT_EQ(atlas.pageCount(), 1);
}

TEST_F(TextScene, LabelReadsLeftToRightAndDrawsEmojiInColour) {
    Load(WordJson("Label", "Cat 🐱", R"(, "color": "#FFFFFF", "fontSize": 80)"));
    auto* label = engine->Find("Canvas/Word")->GetComponent<Label>();
    ASSERT_TRUE(label);
    ASSERT_EQ(label->vertexCount(), 16);  // C, a, t, cat emoji
    EXPECT_LT(QuadBox(*label, 0).x0, QuadBox(*label, 2).x0);
    Render();
    const PixelBox cat = QuadBox(*label, 3);
    const int colourful = Count(cat, [](int r, int g, int b) {
        return std::max({r, g, b}) - std::min({r, g, b}) > 80;
    });
    EXPECT_GT(colourful, 300);
}

TEST_F(TextScene, MissingFontIsReportedOnceAndDrawsNothing) {
    Load(WordJson("ArabicText", "بطة", R"(, "font": "NoSuchFont-Bold")"));
    auto* word = engine->Find("Canvas/Word")->GetComponent<ArabicText>();
    EXPECT_TRUE(Log::Contains("ArabicText.font", LogLevel::Error)) << "names the field";
    EXPECT_TRUE(Log::Contains("NoSuchFont-Bold", LogLevel::Error));
    const size_t errors = Log::CountAtLeast(LogLevel::Error);
    for (int i = 0; i < 3; ++i) Render();
    EXPECT_EQ(word->vertexCount(), 0);
    EXPECT_EQ(Count(kAll, IsInk), 0);
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), errors) << "not again every frame";
}

TEST_F(TextScene, ClonesCarryConfigurationAndColourApart) {
    Load(WordJson("ArabicText", "بَطَّة", R"(, "alignment": "Right", "color": "#00FF00")"));
    Object* original = engine->Find("Canvas/Word");
    auto* a = original->GetComponent<ArabicText>();
    Object* copy = engine->Instantiate(*original, original->transform().parent());
    auto* b = copy->GetComponent<ArabicText>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, a->text);
    EXPECT_EQ(b->alignment, TextAlignment::Right);
    EXPECT_EQ(b->font.name, "NotoSansArabic-Bold");
    ASSERT_EQ(b->vertexCount(), a->vertexCount());
    std::vector<Color> red(static_cast<size_t>(b->vertexCount()), kRed);
    b->SetVertexColors(red);
    EXPECT_EQ(a->GetVertexColors()[0], Color(0, 1, 0, 1));

    // Fields are reachable by name (scene tools, the headless runner).
    ASSERT_TRUE(engine->SetField(*a, "text", "\"قط\""));
    EXPECT_EQ(a->text, "قط");
    ASSERT_TRUE(engine->CallMethod(*a, "ForceMeshUpdate", {}));
    EXPECT_EQ(a->vertexCount(), 8);
}

}  // namespace
}  // namespace engine
