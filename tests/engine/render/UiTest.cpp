// UI: canvas scaling, rect transform layout, layout groups, buttons and pointer hit testing.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/EventSystem.h"
#include "engine/render/Image.h"
#include "engine/render/LayoutGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using engine::test::Near;

namespace {

class Ui : public engine::test::SceneFixture {
protected:
    // An overlay canvas authored at 200x200 holding `children`.
    static std::string CanvasJson(const std::string& children, const std::string& name = "Canvas", int order = 0) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"},
                   {"type": "Canvas", "referenceResolution": [200, 200], "sortingOrder": )" +
               std::to_string(order) + R"(}], "children": [)" + children + "]}";
    }
    // A 60x60 button centred at (x, y) from the canvas centre.
    static std::string ButtonJson(const std::string& name, float x, float y, const std::string& extra = "") {
        return R"({"name": ")" + name + R"(", "components": [
                    {"type": "RectTransform", "anchoredPosition": [)" +
               std::to_string(x) + ", " + std::to_string(y) +
               R"(], "sizeDelta": [60, 60]}, {"type": "Image", "sprite": "white"}, {"type": "Button")" + extra + "}]}";
    }
    RectTransform* Rt(const std::string& path) {
        Object* o = engine->Find(path);
        EXPECT_TRUE(o && o->transform().isRect()) << path;
        return o ? static_cast<RectTransform*>(&o->transform()) : nullptr;
    }
    Vec3 Center(const std::string& path) {
        Vec3 c[4];
        Rt(path)->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    int Counter(const std::string& path) {
        auto* b = Get<Button>(path);
        auto count = std::make_shared<int>(0);
        counts.push_back(count);
        b->onClick.AddListener([count] { ++*count; });
        return static_cast<int>(counts.size() - 1);
    }
    int Clicks(int id) const { return *counts[static_cast<size_t>(id)]; }
    std::vector<std::shared_ptr<int>> counts;
};

TEST_F(Ui, OverlayCanvasFitsTheReferenceAreaOnEveryScreen) {
    ASSERT_TRUE(engine->LoadSceneFromText("Test", R"({"objects": [
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
          {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "sizeDelta": [100, 100]}]}]}]})",
                                          "t"));
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {{1920, 1080, 1}, {1280, 720, 2.0f / 3}, {1024, 768, 1024.0f / 1920}, {1080, 1920, 0.5625f}};
    for (const Case& c : cases) {
        engine->SetScreenSize(c.w, c.h);
        Frame();
        auto* canvas = Get<Canvas>("Canvas");
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        Rect r = Rt("Canvas")->rect();
        EXPECT_NEAR(r.width * c.scale, c.w, 1e-2f);
        EXPECT_NEAR(r.height * c.scale, c.h, 1e-2f);
        // The corner element sticks to the screen's top-right corner, 100 units big.
        Vec3 corners[4];
        Rt("Canvas/Corner")->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x, c.w, 1e-2f);
        EXPECT_NEAR(corners[2].y, c.h, 1e-2f);
        EXPECT_NEAR(corners[2].x - corners[0].x, 100 * c.scale, 1e-2f);
    }
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(CanvasScaleMode::MatchHeight, {1920, 1080}, 1024, 768), 768.0f / 1080);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor(CanvasScaleMode::Shrink, {1920, 1080}, 1024, 768), 768.0f / 1080);
    // Turning with the screen: on its side as Expand; upright the reference turns to 1080 x 1920,
    // so an 800 x 1280 phone draws 1.6 times larger than Expand would (800 / 1080, not 800 / 1920).
    struct Turn {
        int w, h;
        float scale;
    } turns[] = {{1280, 720, 720.0f / 1080},
                 {1024, 768, 1024.0f / 1920},
                 {800, 1280, 1280.0f / 1920},
                 {720, 1280, 720.0f / 1080},
                 {1080, 1920, 1}};
    for (const Turn& t : turns)
        EXPECT_FLOAT_EQ(Canvas::ScaleFor(CanvasScaleMode::ExpandTurning, {1920, 1080}, t.w, t.h), t.scale)
            << t.w << "x" << t.h;
}

TEST_F(Ui, AnchorsStretchAndMovesAreKept) {
    Load(CanvasJson(
        R"({"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                        "anchorMax": [1, 1], "sizeDelta": [-20, -40]}],
                        "children": [{"name": "Dot", "components": [{"type": "RectTransform",
                          "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [4, 4]}]}]})"));
    Frame();
    Rect panel = Rt("Canvas/Panel")->rect();
    EXPECT_EQ(panel.size(), Vec2(180, 160));
    // Dot sits 10 units in from the panel's bottom-left corner (20 + 10 px on screen).
    EXPECT_NEAR(Center("Canvas/Panel/Dot").x, 20, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Panel/Dot").y, 30, 1e-3f);

    // A script moves the dot through its transform: the next pass keeps the move.
    Rt("Canvas/Panel/Dot")->SetPosition({50, 60, 0});
    Frame();
    EXPECT_NEAR(Center("Canvas/Panel/Dot").x, 50, 1e-3f);
    EXPECT_EQ(Rt("Canvas/Panel/Dot")->anchoredPosition, Vec2(40, 40));
    // Setting anchoredPosition wins over the last placement.
    Rt("Canvas/Panel/Dot")->anchoredPosition = {0, 0};
    Frame();
    EXPECT_NEAR(Center("Canvas/Panel/Dot").x, 10, 1e-3f);
}

TEST_F(Ui, GridFillsRightToLeftFromTheUpperRightCorner) {
    std::string cells;
    for (int i = 0; i < 5; ++i)
        cells += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform"}]})";
    Load(CanvasJson(
        R"({"name": "Grid", "components": [{"type": "RectTransform", "sizeDelta": [170, 110]},
                       {"type": "GridLayoutGroup", "cellSize": [50, 50], "spacing": [10, 10],
                        "startCorner": "UpperRight", "constraint": "FixedColumnCount", "constraintCount": 3}],
                       "children": [)" +
        cells + "]}"));
    Frame();
    // The grid spans x 15..185, y 45..155 on screen; columns at x 160, 100, 40 from the right.
    EXPECT_NEAR(Center("Canvas/Grid/C0").x, 160, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Grid/C0").y, 130, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Grid/C2").x, 40, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Grid/C3").x, 160, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Grid/C3").y, 70, 1e-3f);
    EXPECT_EQ(Rt("Canvas/Grid/C4")->rect().size(), Vec2(50, 50));
    // An inactive child leaves no hole.
    engine->Find("Canvas/Grid/C0")->SetActive(false);
    Frame();
    EXPECT_NEAR(Center("Canvas/Grid/C1").x, 160, 1e-3f);
}

TEST_F(Ui, RowsAndColumnsPlaceChildrenAtTheirOwnSizes) {
    auto kid = [](const char* name, int w) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "sizeDelta": [)" +
               std::to_string(w) + ", 20]}]}";
    };
    Load(CanvasJson(
        R"({"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                       {"type": "HorizontalLayoutGroup", "spacing": 5, "childAlignment": "MiddleCenter",
                        "padding": {"left": 0, "right": 0, "top": 0, "bottom": 0}}],
                       "children": [)" +
        kid("A", 20) + "," + kid("B", 30) + "," + kid("C", 40) + R"(]},
                     {"name": "Col", "components": [{"type": "RectTransform", "sizeDelta": [40, 100]},
                       {"type": "VerticalLayoutGroup", "spacing": 10}],
                       "children": [)" +
        kid("A", 20) + "," + kid("B", 30) + "]}"));
    Frame();
    // Block of 100 units centred on x = 100: A 50..70, B 75..105, C 110..150.
    EXPECT_NEAR(Center("Canvas/Row/A").x, 60, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Row/B").x, 90, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Row/C").x, 130, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Row/C").y, 100, 1e-3f);
    Get<HorizontalLayoutGroup>("Canvas/Row")->reverseArrangement = true;
    Frame();
    EXPECT_NEAR(Center("Canvas/Row/C").x, 70, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Row/A").x, 140, 1e-3f);
    // The column runs down from its top edge (y 150), upper-left aligned.
    EXPECT_NEAR(Center("Canvas/Col/A").y, 140, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Col/B").y, 110, 1e-3f);
    EXPECT_NEAR(Center("Canvas/Col/A").x, 90, 1e-3f);
}

TEST_F(Ui, ClickNeedsPressAndReleaseOnTheSameButton) {
    Load(CanvasJson(ButtonJson("A", -50, 0) + "," + ButtonJson("B", 50, 0)));
    int a = Counter("Canvas/A"), b = Counter("Canvas/B");
    const Vec2 onA{50, 100}, onB{150, 100}, nowhere{100, 180};
    Tap(onA);
    EXPECT_EQ(Clicks(a), 1);
    EXPECT_EQ(Clicks(b), 0);

    Press(onA);
    Move(onB);
    Release(onB);
    EXPECT_EQ(Clicks(a), 1);
    EXPECT_EQ(Clicks(b), 0);

    Press(onA);
    Move(nowhere);
    Move(onA);
    Release(onA);
    EXPECT_EQ(Clicks(a), 2);

    // Press and release inside one frame still clicks.
    engine->input().QueuePointer(onB, true);
    engine->input().QueuePointer(onB, false);
    Frame();
    EXPECT_EQ(Clicks(b), 1);

    Tap(nowhere);
    EXPECT_EQ(Clicks(a) + Clicks(b), 3);
}

TEST_F(Ui, PressedLookAndInteractable) {
    Load(CanvasJson(ButtonJson("A", 0, 0)));
    auto* button = Get<Button>("Canvas/A");
    auto* image = Get<Image>("Canvas/A");
    int a = Counter("Canvas/A");
    Frame();
    EXPECT_EQ(image->tint, button->normalColor);
    Press({100, 100});
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->tint, button->pressedColor);
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 0.95f);
    // The tint shows in the frame's picture: white times 0.78.
    EXPECT_TRUE(Near(Pixel(100, 100), {0.78f, 0.78f, 0.78f, 1}, 0.01f));
    Move({100, 190});  // sliding off shows the normal look
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1);
    Release({100, 190});
    EXPECT_EQ(Clicks(a), 0);

    button->interactable = false;
    Tap({100, 100});
    EXPECT_EQ(Clicks(a), 0);
    EXPECT_EQ(image->tint, button->disabledColor);
    button->Press();
    EXPECT_EQ(Clicks(a), 0);
    button->interactable = true;
    button->Press();
    EXPECT_EQ(Clicks(a), 1);
}

TEST_F(Ui, TopMostTargetWinsAndADimmedPopupBlocksWhatIsUnderIt) {
    // The popup canvas comes first in the hierarchy but sorts above; its dimmer covers the screen.
    Load(CanvasJson(R"({"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00000080"}]},)" +
                        ButtonJson("Ok", 0, 60),
                    "Popup", 5) +
         "," + CanvasJson(ButtonJson("Under", 0, 0)));
    int under = Counter("Canvas/Under"), ok = Counter("Popup/Ok");
    Tap({100, 100});
    EXPECT_EQ(Clicks(under), 0);
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    EXPECT_EQ(EventSystem::Raycast({100, 100}), Get<Image>("Popup/Dim"));
    ASSERT_EQ(EventSystem::RaycastAll({100, 100}).size(),
              2u);  // the dimmer, then the button under it
    Tap({100, 160});
    EXPECT_EQ(Clicks(ok), 1);
    // The dimmer drawn over the button darkens it.
    EXPECT_TRUE(Near(Pixel(100, 100), {0.5f, 0.5f, 0.5f, 1}, 0.02f));

    // Closing the popup frees the button; a graphic that is not a raycast target never blocks.
    Object* popup = engine->Find("Popup");
    popup->SetActive(false);
    Tap({100, 100});
    EXPECT_EQ(Clicks(under), 1);
    popup->SetActive(true);
    Get<Image>("Popup/Dim")->raycastTarget = false;
    Tap({100, 100});
    EXPECT_EQ(Clicks(under), 2);
    Move({5, 5});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(Ui, SceneBoundClickCallsAnOperationByName) {
    Load(CanvasJson(ButtonJson("Go", 0, 0,
                               R"(, "onClick": [{"target": {"path": "Fx"}, "type": "ParticleSystem",
                                                "method": "Emit", "arg": 3}])")) +
         R"(, {"name": "Fx", "components": [{"type": "ParticleSystem", "playOnAwake": false, "rateOverTime": 0,
               "startLifetime": {"min": 5, "max": 5}}]})");
    Tap({100, 100});
    EXPECT_EQ(Get<ParticleSystem>("Fx")->particleCount(), 3);
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 0u);
}

TEST_F(Ui, WorldSpaceCanvasSortsWithSpritesAndTakesThePointer) {
    Load(CameraJson() + R"(,
        {"name": "Board", "scale": 0.02, "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
          {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1}],
          "children": [)" +
         ButtonJson("Tile", 0, 0) + R"(]},
        {"name": "Over", "position": [1.5, 0], "scale": 2, "components": [{"type": "SpriteRenderer", "sprite": "red", "sortingOrder": 2}]})");
    int tile = Counter("Board/Tile");
    // The tile is 60 canvas units * 0.02 = 1.2 world units = 24 px around the centre (88..112);
    // the sprite covers x 110..150 and, by its order, the tile's right edge.
    EXPECT_TRUE(Near(Pixel(100, 100), Color::White()));
    EXPECT_TRUE(Near(At(111, 100), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(100, 120), Color::Black()));
    Get<SpriteRenderer>("Over")->sortingOrder = 0;
    EXPECT_TRUE(Near(Pixel(111, 100), Color::White()));
    Tap({111, 105});  // sprites do not catch the pointer
    EXPECT_EQ(Clicks(tile), 1);
    Tap({100, 125});
    EXPECT_EQ(Clicks(tile), 1);
}

}  // namespace

namespace {
class SlicedUi : public Ui {};
}  // namespace

TEST_F(SlicedUi, ASlicedImageKeepsItsFrameAtItsSizeAndStretchesTheMiddle) {
    // A 30x30 texel sprite: a red frame 10 texels wide round a blue middle, at 100 px per unit.
    std::vector<uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool frame = x < 10 || x >= 20 || y < 10 || y >= 20;
            uint8_t* p = &px[size_t(y * 30 + x) * 4];
            p[0] = frame ? 255 : 0, p[1] = 0, p[2] = frame ? 0 : 255, p[3] = 255;
        }
    auto sprite = Sprite::Create(Texture::Create(30, 30, std::move(px)), "frame");
    sprite->texture->filterMode = FilterMode::Point;
    sprite->border = {10, 10, 10, 10};
    engine->assets().Add<Sprite>("frame", sprite);
    Load(CanvasJson(R"({"name": "Card", "components": [{"type": "RectTransform", "sizeDelta": [160, 80]},
        {"type": "Image", "sprite": "frame", "imageType": "Sliced"}]})"));
    Frame();
    Render();
    // The card spans x 20..180 and y 60..140; its frame stays 10 px wide on every side.
    EXPECT_TRUE(Near(At(25, 100), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(175, 100), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(100, 65), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(100, 135), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(35, 100), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(100, 75), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(165, 125), {0, 0, 1, 1}));

    // Drawn plain, the same sprite stretches its frame with it (16 px across, 27 px at the side).
    Get<Image>("Canvas/Card")->type = ImageType::Simple;
    Render();
    EXPECT_TRUE(Near(At(35, 100), {1, 0, 0, 1}));
}
