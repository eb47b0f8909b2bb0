// A window redraws only the part of the frame that changed, onto the pixels it kept: the result
// must be the frame drawn whole, byte for byte, while the renderer's copies come and go under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::test {
namespace {

class PartialRedraw : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        std::string error;
        whole = OffscreenTarget::Create(kSize, kSize, error);
        ASSERT_TRUE(whole) << error;
        // Pictures with texels that all differ, so a texel sampled off by one shows.
        for (bool opaque : {true, false}) {
            std::vector<uint8_t> px(100 * 100 * 4);
            uint32_t seed = opaque ? 7 : 11;
            for (size_t i = 0; i < px.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                px[i] = static_cast<uint8_t>(seed >> 16);
                if (i % 4 == 3) px[i] = opaque ? 255 : static_cast<uint8_t>(96 + (seed >> 16) % 160);
            }
            const std::string name = opaque ? "noise" : "clouds";
            engine->assets().Add<engine::Sprite>(name, Sprite::Create(Texture::Create(100, 100, px), name));
        }
    }
    void TearDown() override {
        whole.reset();
        SceneFixture::TearDown();
    }
    // One window frame: drawn (or not) the window's way, then checked against the same frame
    // drawn whole. Counts the frames that drew only a part.
    void WindowFrame(const std::string& when) {
        Frame();
        if (!RenderSceneIfChanged(*engine, *target)) return;
        RenderSystem* rs = RenderSystem::Of(*engine);
        const Rect area = rs->lastDrawnArea();
        if (area.width * area.height < kSize * kSize) ++partial;
        rs->RenderShown(*whole);
        std::vector<uint8_t> kept, full;
        ASSERT_TRUE(target->ReadPixels(kept));
        ASSERT_TRUE(whole->ReadPixels(full));
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i] != full[i] && differ++ == 0) first = i / 4;
        EXPECT_EQ(differ, 0u) << when << ": first at x " << first % kSize << ", y " << first / kSize
                              << " from the top; drawn " << area.x << "," << area.y << " " << area.width << "x"
                              << area.height;
    }

    std::unique_ptr<OffscreenTarget> whole;
    int partial = 0;
};

std::string SpriteObject(const std::string& name, const std::string& sprite, float x, float y, float scale,
                         const std::string& color) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "scale": )" + std::to_string(scale) + R"(, "components": [{"type": "SpriteRenderer", "sprite": ")" +
           sprite + R"(", "color": )" + color + "}]}";
}

// A tinted background stretched over the screen (drawn by SDL's stretch until the renderer has
// a stretched copy of it), a tinted picture at its own size (a tinted copy after a frame) and a
// small stretched one moving over both, then growing every frame, then a sprite appearing and
// going over them.
TEST_F(PartialRedraw, DrawsWhatAWholeDrawDraws) {
    Load(CameraJson() + "," + SpriteObject("Back", "noise", 0, 0, 9.3f, "[0.7, 0.9, 0.8, 1]") + "," +
         SpriteObject("Picture", "clouds", 2, 2, 5, "[1, 0.5, 0.3, 0.9]") + "," +
         SpriteObject("Hand", "clouds", -3, -3, 1.5f, "[1, 1, 1, 1]") + "," +
         SpriteObject("Popup", "noise", 0, 0, 3, "[0.6, 0.6, 1, 0.7]"));
    Object* hand = engine->Find("Hand");
    Object* popup = engine->Find("Popup");
    popup->SetActive(false);
    for (int f = 0; f < 20; ++f) {
        hand->transform().localPosition = {-3 + 0.37f * f, -3 + 0.21f * f, 0};
        WindowFrame("hand moving, frame " + std::to_string(f));
    }
    for (int f = 0; f < 8; ++f) {
        hand->transform().localScale = Vec3(1.5f + 0.13f * f);
        WindowFrame("hand growing, frame " + std::to_string(f));
    }
    popup->SetActive(true);
    WindowFrame("popup opened");
    WindowFrame("popup open");
    popup->SetActive(false);
    WindowFrame("popup closed");
    EXPECT_GE(partial, 20) << "most frames change a small part";
}

}  // namespace
}  // namespace engine::test
