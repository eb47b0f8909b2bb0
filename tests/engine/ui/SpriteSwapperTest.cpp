// The sprite swapper: the Image follows the swapped state set by call or by name.
#include "UiFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/SpriteSwapper.h"

namespace engine::uitest {
namespace {

// Follows the state through each way of changing it: stored in the scene, Swap called directly,
// Swap called by name, and the field written from outside. The expected sprites run off, on, off,
// on.
TEST_F(UiTest, SpriteSwapperShowsTheSpriteOfItsState) {
    auto tex = Texture::White();
    // Both sprites share one white texture and would look alike on screen, so the checks compare
    // sprite pointers instead of pixels.
    auto on = Sprite::Create(tex, "sound_on"), off = Sprite::Create(tex, "sound_off");
    // The scene refers to the sprites by these names, so they are registered before it loads.
    engine->assets().Add<Sprite>("sound_on", on);
    engine->assets().Add<Sprite>("sound_off", off);
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "SpriteSwapper", "normalSprite": "sound_on", "swappedSprite": "sound_off", "swapped": true}]}]}]})"));
    Object* toggle = engine->Find("Canvas/Toggle");
    auto* image = toggle->GetComponent<Image>();
    auto* swapper = toggle->GetComponent<SpriteSwapper>();
    EXPECT_EQ(image->activeSprite(), off.get());  // the stored state shows from the start

    swapper->Swap();
    EXPECT_FALSE(swapper->isSwapped());
    // Swap updates the Image at once; no frame runs between the call and the check.
    EXPECT_EQ(image->activeSprite(), on.get());
    ASSERT_TRUE(engine->CallMethod(*swapper, "Swap", {}));
    EXPECT_EQ(image->activeSprite(), off.get());
    // Writing the field goes around Swap, so the Image is only expected to follow after the next
    // frame.
    ASSERT_TRUE(engine->SetField(*swapper, "swapped", "false"));
    Frames(1);
    EXPECT_EQ(image->activeSprite(), on.get());
}

TEST_F(UiTest, SpriteSwapperWithoutAnImageWarnsOnce) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Bare", "components": [{"type": "SpriteSwapper"}]}]})"));
    auto* swapper = engine->Find("Bare")->GetComponent<SpriteSwapper>();
    swapper->Swap();
    swapper->Swap();
    Frames(3);
    // Two swaps and three frames must give one message in total. The count takes in errors as well
    // as warnings.
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 1u);
    EXPECT_TRUE(Log::Contains("SpriteSwapper on 'Bare' has no Image", LogLevel::Warning));
}

}  // namespace
}  // namespace engine::uitest
