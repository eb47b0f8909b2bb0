// The tracing screen as a window draws it, only the part that changed onto the pixels it kept,
// against the same frames drawn whole: the guiding hand moving, the fill growing under the
// robot child's finger, the celebration popup opening with its stars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ShippedEngineTest.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/RobotChild.h"

using namespace engine;

namespace {

// Small enough to stay quick, large enough for the real layout.
constexpr int kWidth = 640, kHeight = 360;

class TracingRedraw : public ShippedEngineTest {
protected:
    TracingRedraw() : ShippedEngineTest("redraw", kWidth, kHeight) {
        std::string error;
        window = OffscreenTarget::Create(kWidth, kHeight, error);
        whole = OffscreenTarget::Create(kWidth, kHeight, error);
    }

    // One frame of a window; false once a frame differs from the whole draw.
    bool WindowFrame(const char* phase, int frame) {
        engine->Frame(1.0 / 60);
        if (!RenderSceneIfChanged(*engine, *window)) return true;
        RenderSystem* rs = RenderSystem::Of(*engine);
        const Rect area = rs->lastDrawnArea();
        if (area.width * area.height < kWidth * kHeight) ++partial;
        rs->RenderShown(*whole);
        if (!window->ReadPixels(kept) || !whole->ReadPixels(full)) {
            ADD_FAILURE() << "cannot read the pixels";
            return false;
        }
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i] != full[i] && differ++ == 0) first = i / 4;
        if (differ == 0) return true;
        ADD_FAILURE() << phase << ", frame " << frame << ": " << differ << " bytes differ, the first at x "
                      << first % kWidth << ", y " << first / kWidth << " from the top; drawn " << area.x << ","
                      << area.y << " " << area.width << "x" << area.height;
        return false;
    }

    std::unique_ptr<OffscreenTarget> window, whole;
    std::vector<uint8_t> kept, full;
    int partial = 0;
};

TEST_F(TracingRedraw, WindowShowsWhatAWholeDrawShows) {
    ASSERT_TRUE(window && whole);
    game::ShapesManager::Shape::selectedShapeID = 1;  // two strokes
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    for (int f = 0; f < 150; ++f)
        if (!WindowFrame("the guiding hand, nobody touching", f)) return;
    const int handPartial = partial;
    EXPECT_GE(handPartial, 100) << "the hand moving redraws a part of the screen";

    game::RobotChild robot(*engine);
    int f = 0;
    for (; f < 3600 && !game::RobotChild::CelebrationOpen(); ++f) {
        robot.Step(1.0f / 60);
        if (!WindowFrame("tracing", f)) return;
    }
    ASSERT_TRUE(game::RobotChild::CelebrationOpen());
    EXPECT_GE(partial - handPartial, f / 2) << "the fill growing redraws a part of the screen";
    for (int g = 0; g < 120; ++g)
        if (!WindowFrame("the celebration popup", g)) return;
}

}  // namespace
