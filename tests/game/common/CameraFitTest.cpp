// A world-space scene stays in view on any screen shape.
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

}  // namespace
