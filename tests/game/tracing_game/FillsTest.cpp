// The fills driven frame by frame: the pointer is placed, then one fill step runs.
#include <cmath>

#include "engine/render/Image.h"
#include "game/tracing/Line.h"
#include "game/tracing_game/TracingSceneSupport.h"

using engine::FillMethod;
using game::ABCGameManager;

namespace {

// Checks the offset as a plain table, with no scene. The offset depends on fill kind, origin and
// direction together: Radial360 from origin 1 gives 90 clockwise but -90 counter-clockwise. The
// rows for half circles, straight fills and an origin past the four sides expect 0. Exact
// comparison works because the offsets are whole quarter turns.
TEST(RadialAngleOffset, TableByKindOriginAndDirection) {
    struct Case {
        FillMethod method;
        int origin;
        float clockwise, counter;
    } cases[] = {
        {FillMethod::Radial90, 0, -90, 0},      {FillMethod::Radial90, 1, -180, 90},
        {FillMethod::Radial90, 2, 90, -180},    {FillMethod::Radial90, 3, 0, -90},
        {FillMethod::Radial360, 0, 0, 0},       {FillMethod::Radial360, 1, 90, -90},
        {FillMethod::Radial360, 2, -180, -180}, {FillMethod::Radial360, 3, -90, 90},
        {FillMethod::Radial180, 0, 0, 0},       {FillMethod::Radial180, 2, 0, 0},
        {FillMethod::Horizontal, 1, 0, 0},      {FillMethod::Vertical, 0, 0, 0},
        {FillMethod::Radial360, 4, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ABCGameManager::RadialAngleOffset(c.method, c.origin, true), c.clockwise)
            << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_EQ(ABCGameManager::RadialAngleOffset(c.method, c.origin, false), c.counter)
            << static_cast<int>(c.method) << "/" << c.origin;
    }
}

// Runs one fill step at a time. Select picks a path without a press, PointerAt places the pointer,
// and the test then calls the fill method itself.
class Fills : public gametest::TracingScene {
protected:
    // Selects path `index` directly and stops the frame's own input handling.
    void Select(int index) {
        Start();
        game->isRunning = false;
        game->selectedTracingPath = Path(index);
        Path(index)->curve->Init();
        // The radial bound starts at one quarter. With the quarter restriction on, a pointer
        // beyond it empties the fill, so a turn has to widen the bound as it goes.
        game->targetQuarter = 90;
    }
    void PointerAt(engine::Vec3 world) {
        // The move is only queued here. The frame has to run before a fill step can read the new
        // position.
        engine.input().QueueMove(Screen(world));
        engine.Frame(dt);
    }
    // The ring's pointer at `degrees` clockwise from straight below its centroid.
    float RadialAt(float degrees) {
        engine::Vec3 c = Path(0)->curve->centroid;
        const float r = degrees * engine::kDeg2Rad;
        // The pointer sits 2 units from the centroid. At 0 degrees it is straight below; at 90 the
        // sine is 1 and the cosine 0, which puts it straight to the left, a quarter turn
        // clockwise. Negative angles go to the right.
        PointerAt({c.x - 2 * std::sin(r), c.y - 2 * std::cos(r), 0});
        game->RadialFill();
        EXPECT_EQ(Path(0)->fillImage->fillAmount, game->fillAmount);
        return game->fillAmount;
    }
};

TEST_F(Fills, RadialFollowsASmoothTurnAndEmptiesOnJumpsOrBackwards) {
    Select(0);
    ASSERT_TRUE(Path(0)->curve->initialized);
    // 0.5 / 360 is about 0.0014, more than the tolerance, so a fill stuck at 0 would fail here.
    EXPECT_NEAR(RadialAt(0.5f), 0.5f / 360, 1e-3f);
    EXPECT_EQ(game->clockWiseSign, 1);
    // Smoothly round: the bound opens a quarter at a time.
    float last = 0;
    // Steps of 5 degrees stay inside the bound as it widens. Going straight to a large angle would
    // read as a jump and empty the fill.
    for (float a = 5; a <= 355; a += 5) {
        float f = RadialAt(a);
        ASSERT_NEAR(f, a / 360, 1e-3f) << a;
        last = f;
    }
    // The last step gives 355 / 360, about 0.986.
    EXPECT_GT(last, 0.98f);
    EXPECT_EQ(game->targetQuarter, 360);

    // Jump from 10 to 200 degrees: empty, bound kept; back to 30 fills again.
    game->targetQuarter = 90;
    RadialAt(10);
    EXPECT_EQ(RadialAt(200), 0);
    EXPECT_EQ(game->targetQuarter, 90);
    EXPECT_NEAR(RadialAt(30), 30.0f / 360, 1e-3f);
    EXPECT_EQ(game->targetQuarter, 90);
    // 50 degrees is past 45, the middle of the first quarter, so the same step that fills the ring
    // also opens the bound to 180.
    EXPECT_NEAR(RadialAt(50), 50.0f / 360, 1e-3f);
    EXPECT_EQ(game->targetQuarter, 180);
    EXPECT_NEAR(RadialAt(40), 40.0f / 360, 1e-3f);
    EXPECT_EQ(game->targetQuarter, 90);  // below 45 closes the bound again

    // Starting the wrong way reads as just under 360: empty.
    game->targetQuarter = 90;
    EXPECT_EQ(RadialAt(-10), 0);
    EXPECT_NEAR(game->angle, 350, 1e-2f);

    // 270 degrees is far beyond the bound of 90, yet without the restriction it fills directly to
    // 270 / 360 = 0.75.
    game->quarterRestriction = false;
    EXPECT_NEAR(RadialAt(270), 0.75f, 1e-3f);
}

TEST_F(Fills, RadialCounterClockwiseAndOffsetOrigin) {
    Select(0);
    engine::Image& image = *Path(0)->fillImage;
    image.fillClockwise = false;
    // Counter-clockwise from the bottom: a pointer to the right of the centroid is 90 degrees.
    EXPECT_NEAR(RadialAt(-10), 10.0f / 360, 1e-3f);
    EXPECT_EQ(game->clockWiseSign, -1);
    // From the top, clockwise: the pointer straight above reads 0.
    image.fillClockwise = true;
    image.fillOrigin = 2;
    game->targetQuarter = 90;
    // 185 degrees from the bottom is 5 past the top. The offset of -180 takes the reading down to
    // 5, which is inside the first quarter and fills 5 / 360.
    EXPECT_NEAR(RadialAt(185), 5.0f / 360, 1e-3f);
    EXPECT_EQ(game->angleOffset, -180);
}

// The fill is the pointer's share of the way down the bar, which is 5 units long. For (-4, 1.5)
// that is (2.5 - 1.5) / 5 = 0.2, and the sideways distance does not count. Pointers above or below
// the bar are held at its ends, giving 0 and 1.
TEST_F(Fills, LinearClampsToTheBoxOfItsEnds) {
    Select(1);  // the bar from (2, 2.5) down to (2, -2.5)
    struct Case {
        engine::Vec3 pointer;
        float fill;
    } cases[] = {{{2, 10, 0}, 0}, {{2, -10, 0}, 1}, {{2, 0, 0}, 0.5f}, {{5, 0, 0}, 0.5f}, {{-4, 1.5f, 0}, 0.2f}};
    for (const auto& c : cases) {
        PointerAt(c.pointer);
        game->LinearFill();
        EXPECT_NEAR(game->fillAmount, c.fill, 1e-4f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(Path(1)->fillImage->fillAmount, game->fillAmount);
        // Both ends of the bar have x 2, so the clamped position has x 2 even when the pointer is
        // at 5 or -4.
        EXPECT_EQ(game->clickPostion.x, 2);
        EXPECT_EQ(game->clickPostion.z, 0);
    }
}

TEST_F(Fills, PathCompletesOnlyWithEveryGuidePointAndEnoughFill) {
    Select(1);
    game::TracingPath* bar = Path(1);
    PointerAt({2, -2.5f, 0});
    game->LinearFill();
    game->CheckPathComplete();
    EXPECT_FALSE(bar->completed);  // guide points not passed
    // Input handling is stopped, so no guide point is passed by moving the pointer; the counter is
    // set by hand.
    bar->tracedPoints = 2;
    PointerAt({2, 1.0f, 0});
    game->LinearFill();  // 0.3 < 0.85
    game->CheckPathComplete();
    EXPECT_FALSE(bar->completed);
    PointerAt({2, -1.8f, 0});
    game->LinearFill();  // 0.86
    game->CheckPathComplete();
    EXPECT_TRUE(bar->completed);
    // Completing the path also clears the selection and plays the correct sound, once.
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    EXPECT_EQ(Started("tracing-correct"), 1);
}

// A fixture apart from Fills, because the paths get a line only when the scene is started in line
// mode.
class LineFills : public gametest::TracingScene {};

TEST_F(LineFills, StrokeCompletesWithinHalfAUnitOfTheLastPoint) {
    Start(0, true);
    game->isRunning = false;
    game::TracingPath* bar = Path(1);
    game->selectedTracingPath = bar;
    bar->tracedPoints = 2;
    ASSERT_NE(bar->line.Get(), nullptr);
    // The bar ends at y -2.5. Stopping 0.6 or 0.52 above it leaves the stroke open and 0.48
    // completes it, so the limit lies between the last two. The completing case has to stay last,
    // since completion clears the selected path.
    struct Case {
        float y;
        bool done;
    } cases[] = {{-2.5f + 0.6f, false}, {-2.5f + 0.52f, false}, {-2.5f + 0.48f, true}};
    for (const auto& c : cases) {
        engine.input().QueueMove(Screen({2, c.y, 0}));
        engine.Frame(dt);
        game->DrawLine();
        game->CheckPathComplete();
        EXPECT_EQ(bar->completed, c.done) << c.y;
    }
    EXPECT_GE(bar->line->GetPointsCount(), 2);
}

}  // namespace
