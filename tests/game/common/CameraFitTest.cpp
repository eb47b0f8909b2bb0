// A world-space scene stays in view on any screen shape, and re-flows on an upright one.
#include <tuple>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/GameTestSupport.h"

namespace {

class CameraFitTest : public gametest::GameTest {};

TEST_F(CameraFitTest, ShowsAtLeastTheAskedAreaOnWideAndTallScreens) {
    struct Case {
        int width, height;
        float size;  // orthographic half height
    };
    // 16 x 10 units asked: a wide screen is held by the height, a tall one by the width.
    for (const Case c : {Case{1280, 720, 5}, Case{1920, 1080, 5}, Case{800, 1280, 12.8f}, Case{1000, 1000, 8}}) {
        engine.SetScreenSize(c.width, c.height);
        LoadAndStart("Fit", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [
            {"type": "Camera", "orthographicSize": 3}, {"type": "CameraFit", "minWidth": 16, "minHeight": 10}]}]})");
        EXPECT_NEAR(engine::Camera::main()->orthographicSize, c.size, 1e-4f) << c.width << "x" << c.height;
    }
}

// A play area that re-flows narrower upright asks for its own width there, and only there.
TEST_F(CameraFitTest, AnUprightWidthHoldsOnlyOnTallScreens) {
    for (const auto& [width, height, size] : {std::tuple{1280, 720, 5.0f}, std::tuple{800, 1280, 9.6f}}) {
        engine.SetScreenSize(width, height);
        LoadAndStart("Fit", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [
            {"type": "Camera"}, {"type": "CameraFit", "minWidth": 16, "minHeight": 10, "uprightMinWidth": 12}]}]})");
        EXPECT_NEAR(engine::Camera::main()->orthographicSize, size, 1e-4f) << width << "x" << height;
    }
}

// Upright, an object takes the asked-for x and scale; its height stays another component's (a
// view-edge anchor's), and turning the screen back restores the scene's layout.
TEST_F(CameraFitTest, UprightLayoutMovesOnlyWhatItIsAskedToAndTurnsBack) {
    engine.SetScreenSize(1280, 720);
    LoadAndStart("Upright", R"({"objects": [{"name": "Area", "position": [-1.2, -7, 0], "scale": [1, 1, 1],
        "components": [{"type": "UprightLayout", "setX": true, "x": -2.2, "scaleX": 0.6}]}]})");
    engine::Object* area = engine.Find("Area");
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(area->transform().position().x, -1.2f, 1e-5f);
    engine.SetScreenSize(800, 1280);
    area->transform().SetPosition({area->transform().position().x, -12, 0});  // the anchor's doing
    Frames(1);
    EXPECT_NEAR(area->transform().position().x, -2.2f, 1e-5f);
    EXPECT_NEAR(area->transform().position().y, -12.0f, 1e-5f);
    EXPECT_NEAR(area->transform().localScale.x, 0.6f, 1e-5f);
    EXPECT_NEAR(area->transform().localScale.y, 1.0f, 1e-5f);
    engine.SetScreenSize(1280, 720);
    Frames(1);
    EXPECT_NEAR(area->transform().position().x, -1.2f, 1e-5f);
    EXPECT_NEAR(area->transform().localScale.x, 1.0f, 1e-5f);
}

}  // namespace
