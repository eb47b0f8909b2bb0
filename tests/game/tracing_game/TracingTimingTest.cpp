// Buttons pressed at awkward moments: Reset, help and early touches against the routines that
// run on their own (number glides, fills and releases, help strokes, the celebration's wait).
#include <glm/geometric.hpp>

#include "engine/render/Image.h"
#include "game/tracing/Line.h"
#include "game/tracing/LineAnimation.h"
#include "game/tracing_game/TracingSceneSupport.h"

using game::RobotChild;

namespace {

class TracingTiming : public gametest::TracingScene {
protected:
    // Frames until the letter reads finished (the completed sound has played), at most `limit`.
    bool RunUntilFinished(int limit = 300) {
        for (int i = 0; i < limit && !shape()->completed; ++i) engine.Frame(dt);
        return shape()->completed;
    }
    int Errors() const { return static_cast<int>(engine::Log::CountAtLeast(engine::LogLevel::Error)); }
};

// Reset (or leaving the letter) after the completed sound but before the popup: no popup comes
// for the reset letter, the back button is back, and tracing it again celebrates exactly once.
TEST_F(TracingTiming, ResetWhileTheCelebrationWaitsCancelsIt) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    ASSERT_TRUE(RunUntilFinished());
    ASSERT_EQ(OpenPopups(), 0) << "the popup waits for the letter's shrink";
    game->ResetShape();
    Frames(120);
    EXPECT_EQ(OpenPopups(), 0);
    EXPECT_TRUE(game->letterComplete->backButton->activeSelf());
    EXPECT_FALSE(game->letterComplete->winEffect->object().activeSelf());

    RobotChild robot(engine);
    ASSERT_TRUE(RunRobot(robot, [] { return RobotChild::CelebrationOpen(); }));
    Frames(60);
    EXPECT_EQ(OpenPopups(), 1);
    EXPECT_EQ(Started("tracing-completed"), 2);
    EXPECT_EQ(Errors(), 0);
}

// A touch while the number markers glide onto their guide points stops the path's routines;
// the markers then stand on their points, not where the glide was.
TEST_F(TracingTiming, ATouchDuringTheNumberGlideLeavesTheMarkersOnTheirPoints) {
    Start();
    game::TracingPath* path = Path(0);
    const engine::Vec3 start = GuidePoint(0, 0);
    ASSERT_GT(glm::distance(engine::Vec2(path->firstNumber->position()), engine::Vec2(start)), 0.05f)
        << "the glide is still under way";
    Press(start);
    ASSERT_EQ(game->selectedTracingPath.Get(), path);
    Frames(30);
    EXPECT_LT(glm::distance(engine::Vec2(path->firstNumber->position()), engine::Vec2(start)), 0.01f);
    const engine::Vec3 end = path->curve->GetLastPoint()->position();
    EXPECT_LT(glm::distance(engine::Vec2(path->secondNumber->position()), engine::Vec2(end)), 0.01f);
}

// Reset while a fill or a help stroke still runs leaves nothing painted and finishes nothing; help
// after such a reset still finishes the letter. Fill and line mode.
struct ResetCase {
    const char* name;
    bool lineMode;
    int helpsBeforeReset;  // 0: the robot completes the first stroke by hand instead
    bool helpAfterReset;
};

class ResetDuringRoutines : public TracingTiming, public ::testing::WithParamInterface<ResetCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, ResetDuringRoutines,
                         ::testing::Values(ResetCase{"StrokeJustTracedFill", false, 0, false},
                                           ResetCase{"HelpThenResetThenHelpFill", false, 1, true},
                                           ResetCase{"LastHelpStrokeAnimatingLine", true, 3, false},
                                           ResetCase{"LastHelpStrokeFillingFill", false, 3, false}),
                         [](const auto& info) { return info.param.name; });

TEST_P(ResetDuringRoutines, NothingStaysPaintedAndOnlyAFreshTraceFinishes) {
    const ResetCase& c = GetParam();
    Start(0, c.lineMode);
    if (c.helpsBeforeReset == 0) {
        RobotChild robot(engine);
        ASSERT_TRUE(RunRobot(robot, [&] { return Path(0)->completed; }));
    } else {
        for (int i = 0; i < c.helpsBeforeReset; ++i) game->HelpUser();
    }
    engine.Frame(dt);  // the fill or the stroke animation is under way
    game->ResetShape();
    Frames(200);
    EXPECT_FALSE(shape()->completed);
    EXPECT_EQ(Started("tracing-completed"), 0);
    EXPECT_EQ(OpenPopups(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Path(i)->completed) << i;
        EXPECT_EQ(Path(i)->tracedPoints, 0) << i;
        if (auto* fill = Path(i)->fillImage.Get()) {
            EXPECT_LE(fill->fillAmount, 0) << i;  // drained
        }
    }

    if (c.helpAfterReset) {
        for (int i = 0; i < 3; ++i) game->HelpUser();
        ASSERT_TRUE(RunUntilFinished());
        for (int i = 0; i < 3; ++i) EXPECT_GE(Path(i)->fillImage->fillAmount, 1) << i;
    } else {
        RobotChild robot(engine);
        ASSERT_TRUE(RunRobot(robot, [] { return RobotChild::CelebrationOpen(); }));
    }
    Frames(60);
    EXPECT_EQ(Started("tracing-completed"), 1);
    EXPECT_EQ(OpenPopups(), 1);
    EXPECT_EQ(Errors(), 0);
}

// Help on the last stroke hides its numbers like every other completed stroke.
TEST_F(TracingTiming, HelpOnTheLastStrokeHidesItsNumbers) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Path(i)->firstNumber->object().activeSelf()) << i;
        if (Path(i)->secondNumber) {
            EXPECT_FALSE(Path(i)->secondNumber->object().activeSelf()) << i;
        }
    }
}

// A stroke whose fill picture is missing (a content fault) is said once in the log and traced by
// its guide points alone; the letter still finishes.
TEST_F(TracingTiming, AStrokeWithoutAFillPictureIsTracedByItsPoints) {
    Start();
    Path(1)->fillImage = nullptr;
    RobotChild robot(engine);
    ASSERT_TRUE(RunRobot(robot, [] { return RobotChild::CelebrationOpen(); }));
    EXPECT_TRUE(Path(1)->completed);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(engine::Log::Contains("has no Fill picture", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::Contains(Path(1)->object().name, engine::LogLevel::Error));
}

}  // namespace
