/*
 * Checks the theme colours in two stages: the colour arithmetic on plain values and small
 * textures, then its effect on a live scene. The arithmetic takes the mean colour of a picture and
 * moves the hue of another colour to it. The scene tests follow that result into the vertex
 * colours of shaped Arabic text and into the layers that a ThemeChanger recolours.
 */
#include <vector>

#include "engine/render/Texture.h"
#include "engine/text/ArabicText.h"
#include "game/letters/LettersTestSupport.h"
#include "game/letters/Theme.h"

using engine::Color;
using game::Theme;

namespace {

// Compares channel by channel with a small tolerance, because a hue change computes in floats and
// need not land on exact values. `what` names the failing case.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Pale dark blue shows the rule: its largest channel is 0.5 and its smallest 0.25, and magenta
// keeps those two levels but puts the high one on red and blue, giving (0.5, 0.25, 0.5). A grey or
// black theme has no hue of its own and acts as hue 0, red. Alpha comes out as 1 whatever went in.
TEST(Theme, ChangeHueKeepsSaturationAndValueTakesHueAndIsOpaque) {
    struct Case {
        const char* what;
        Color color, theme, want;
    } cases[] = {
        {"red half-alpha to green", {1, 0, 0, 0.5f}, {0, 1, 0, 1}, {0, 1, 0, 1}},
        {"grey stays grey", {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.7f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}},
        {"grey theme turns blue red", {0, 0, 1, 1}, {0.4f, 0.4f, 0.4f, 1}, {1, 0, 0, 1}},
        {"black theme turns blue red", {0, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}},
        {"pale dark blue to magenta", {0.25f, 0.25f, 0.5f, 1}, {1, 0, 1, 1}, {0.5f, 0.25f, 0.5f, 1}},
    };
    for (const auto& c : cases) ExpectColor(Theme::ChangeHue(c.color, c.theme), c.want, c.what);
}

TEST(Theme, AverageColorIgnoresAlphaAndCountsEveryPixel) {
    auto redBlue = engine::Texture::Create(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    ExpectColor(Theme::AverageColorFromTexture(*redBlue), {0.5f, 0, 0.5f, 1}, "red and blue");
    // A fully transparent white pixel still counts with its stored colour.
    auto clear = engine::Texture::Create(2, 2, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0});
    // One white pixel in four gives 1/4 per channel. The result is opaque, though the mean of the
    // stored alphas would be 0.75.
    ExpectColor(Theme::AverageColorFromTexture(*clear), {0.25f, 0.25f, 0.25f, 1}, "transparent white");
}

// Has its own suite name because GoogleTest does not let TEST and TEST_F share one.
class ThemeText : public letterstest::LettersTest {};

TEST_F(ThemeText, ChangeColorInWordColoursTheLeadingQuadsOfShapedText) {
    LoadAndStart("Text", Scene({}, R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
        "children": [{"name": "Word", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
                      {"type": "ArabicText", "text": "كتاب", "color": "#FFFFFF"}]}]})"));
    auto* text = Find("Canvas/Word")->GetComponent<engine::ArabicText>();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->vertexCount(), 16) << "four letters, four quads";
    const Color blue{0, 0, 1, 1};
    // Each quad has four vertices, so two entries colour vertices 0 to 7 and leave 8 to 15 white.
    Theme::ChangeColorInWord(*text, {0, 1}, blue);
    const auto& colors = text->GetVertexColors();
    ASSERT_EQ(colors.size(), 16u);
    for (int v = 0; v < 16; ++v) ExpectColor(colors[v], v < 8 ? blue : Color::White(), v < 8 ? "leading" : "rest");

    // A list longer than the mesh colours what there is, no more.
    text->SetText("ب");
    Theme::ChangeColorInWord(*text, {0, 1, 2}, blue);
    // Fetched again because SetText has changed the mesh from 16 vertices to 4.
    const auto& one = text->GetVertexColors();
    ASSERT_EQ(one.size(), 4u);
    for (auto& c : one) ExpectColor(c, blue, "single letter");
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

TEST_F(ThemeText, ThemeChangerReHuesItsLayersFromThePictureOrItsDefault) {
    LoadAndStart(
        "Puzzle",
        Scene({}, R"({"name": "Game Controller", "components": [{"type": "ThemeChanger", "defaultTheme": "#00FF00",
            "background": {"path": "Background"}, "pattern": {"path": "Pattern"}, "floor": {"path": "Floor"}}]},
        {"name": "Background", "components": [{"type": "SpriteRenderer", "color": "#FF0000"}]},
        {"name": "Pattern", "components": [{"type": "SpriteRenderer", "color": "#808080"}]},
        {"name": "Floor", "components": [{"type": "Image", "color": "#0000FF80"}]})"));
    auto* changer = Find("Game Controller")->GetComponent<game::ThemeChanger>();
    // Started without a picture to take its theme from: the default, never (0, 0, 0, 0).
    ExpectColor(changer->ThemeColor(), {0, 1, 0, 1}, "started without a picture");
    changer->ApplyTheme(engine::Asset<engine::Sprite>{nullptr, "letters-test/red-blue"});
    // The mean of red and blue is a half-bright magenta, but the layers take only its hue. The
    // full red background therefore becomes full magenta (1, 0, 1), and the half-transparent blue
    // floor becomes the same colour, opaque.
    ExpectColor(changer->ThemeColor(), {0.5f, 0, 0.5f, 1}, "picture mean");
    ExpectColor(Find("Background")->GetComponent<engine::SpriteRenderer>()->color, {1, 0, 1, 1}, "background");
    // Grey has no saturation, so a new hue must leave its three channels equal.
    const Color grey = Find("Pattern")->GetComponent<engine::SpriteRenderer>()->color;
    EXPECT_NEAR(grey.r, grey.b, 1e-5f);
    EXPECT_NEAR(grey.g, grey.b, 1e-5f);
    ExpectColor(Find("Floor")->GetComponent<engine::Image>()->color, {1, 0, 1, 1}, "floor");
    // The largest channel, 1, goes to red and blue and the smallest, 0.157, to green. The middle
    // one vanishes, since magenta has none.
    ExpectColor(changer->ChangeHue({1, 0.6862745f, 0.15686275f, 1}), {1, 0.15686275f, 1, 1}, "slot colour");

    changer->SetTheme(engine::Asset<engine::Sprite>{nullptr, "letters-test/green-unreadable"});
    ExpectColor(changer->ThemeColor(), {0, 1, 0, 1}, "unreadable picture");
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

}  // namespace
