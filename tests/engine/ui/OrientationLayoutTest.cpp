// An element re-flows on an upright screen and comes back when the screen turns again.
#include "UiFixture.h"
#include "engine/render/LayoutGroup.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/OrientationLayout.h"

namespace engine::uitest {
namespace {

// The same component pointers are read in three phases, wide, upright and wide again, so the last
// checks show the changed components themselves going back. Picture sets a position alone, while
// Grid sets size, scale and columns.
TEST_F(UiTest, OrientationLayoutAppliesOnlyWhatItSetsAndPutsItBack) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "scaleMode": "ExpandTurning"}],
      "children": [
        {"name": "Picture", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
           "anchoredPosition": [-760, -300], "sizeDelta": [220, 220]},
          {"type": "OrientationLayout", "setPosition": true, "anchoredPosition": [-380, -620]}]},
        {"name": "Grid", "components": [
          {"type": "RectTransform", "sizeDelta": [1700, 880]},
          {"type": "GridLayoutGroup", "constraint": "FixedColumnCount", "constraintCount": 7},
          {"type": "OrientationLayout", "setSize": true, "sizeDelta": [1000, 1500], "scale": 0.9,
           "gridColumns": 4}]}]}]})"));
    // The first checks run on the fixture's 192x108 screen, wider than tall, where the upright
    // values must stay unused.
    Frames(1);
    auto* picture = static_cast<RectTransform*>(&engine->Find("Canvas/Picture")->transform());
    auto* grid = static_cast<RectTransform*>(&engine->Find("Canvas/Grid")->transform());
    auto* columns = engine->Find("Canvas/Grid")->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(picture->anchoredPosition, Vec2(-760, -300));
    EXPECT_EQ(columns->constraintCount, 7);

    // Swapping the sides gives 108x192. One frame then passes before the upright values are
    // expected.
    engine->SetScreenSize(kHeight, kWidth);  // held upright
    Frames(1);
    EXPECT_EQ(picture->anchoredPosition, Vec2(-380, -620));
    EXPECT_EQ(picture->sizeDelta, Vec2(220, 220)) << "only what is set changes";
    EXPECT_EQ(grid->sizeDelta, Vec2(1000, 1500));
    // The single number 0.9 in the scene scales x and y; z keeps 1.
    EXPECT_EQ(grid->localScale, Vec3(0.9f, 0.9f, 1));
    EXPECT_EQ(columns->constraintCount, 4);

    engine->SetScreenSize(kWidth, kHeight);
    Frames(1);
    EXPECT_EQ(picture->anchoredPosition, Vec2(-760, -300));
    EXPECT_EQ(grid->sizeDelta, Vec2(1700, 880));
    // The scene states no scale for Grid's RectTransform, so what comes back here is the default
    // of 1, not a written value.
    EXPECT_EQ(grid->localScale, Vec3(1, 1, 1));
    EXPECT_EQ(columns->constraintCount, 7);
}

}  // namespace
}  // namespace engine::uitest
