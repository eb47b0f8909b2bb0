// Whole strokes and letters traced by the robot child and by scripted touches.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tracing/Line.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing_game/TracingSceneSupport.h"

using game::RobotChild;

namespace {

class Tracing : public gametest::TracingScene {};
// The parameter is true for line mode and false for fill mode, so these tests run once in each.
class TracingModes : public gametest::TracingScene, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(FillAndLine, TracingModes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Line" : "Fill"; });

TEST_P(TracingModes, RobotFinishesTheLetter) {
    {
        const bool lineMode = GetParam();
        Start(0, lineMode);
        RobotChild robot(engine);
        ASSERT_TRUE(RunRobot(robot, [&] { return RobotChild::CelebrationOpen(); }));
        // Radial ring, linear bar and point dot, each stroke once.
        EXPECT_EQ(robot.strokesStarted(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Path(i)->completed) << i;
            // A line exists only in line mode, which shows that the parameter really reached the
            // scene.
            EXPECT_EQ(Path(i)->line.Get() != nullptr, lineMode) << i;
        }
        EXPECT_TRUE(shape()->completed);
        // The last stroke does not add to this count: it finishes the letter, and the completed
        // sound plays instead.
        EXPECT_EQ(Started("tracing-correct"), 2);  // the first two strokes
        EXPECT_EQ(Started("tracing-completed"), 1);
        EXPECT_EQ(Started("tracing-wrong"), 0);
        EXPECT_EQ(Started("tracing-letter"), 1);  // spelled when built
        EXPECT_EQ(OpenPopups(), 1);
        EXPECT_TRUE(game->letterComplete->winEffect->object().activeSelf());
        EXPECT_FALSE(game->letterComplete->backButton->activeSelf());
        EXPECT_FALSE(shape()->animator->GetBool("Completed"));
        EXPECT_FALSE(engine.Find("TouchHand")->GetComponent<engine::SpriteRenderer>()->enabled());
        // On failure the dump of the whole scene is printed with the message.
        EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u) << engine.DumpJson();

        // A finished letter ignores touches.
        Press(GuidePoint(0, 0));
        EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
        Release(GuidePoint(0, 0));
    }
}

TEST_F(Tracing, LeavingTheLetterPlaysTheWrongSoundOnceAndResetsThePath) {
    Start();
    RobotChild robot(engine, RobotChild::Mode::Leave);
    ASSERT_TRUE(RunRobot(robot, [&] { return robot.faultDone(); }));
    // The pointer is still down and still off the letter in these frames, so a sound tied to the
    // position alone would play again.
    Frames(3);  // still held, off the letter
    EXPECT_EQ(Started("tracing-wrong"), 1);
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    EXPECT_EQ(Path(0)->tracedPoints, 0);
    EXPECT_FALSE(Path(0)->completed);
    // The radial bound goes back to the first quarter with the path. Otherwise the next try would
    // start with too wide a bound and accept a jump.
    EXPECT_EQ(game->targetQuarter, 90);
    // The child starts again and finishes.
    ASSERT_TRUE(RunRobot(robot, [&] { return RobotChild::CelebrationOpen(); }));
    EXPECT_EQ(Started("tracing-wrong"), 1);
}

TEST_F(Tracing, WithoutTheTracingLimitLeavingKeepsTheStroke) {
    Start();
    // Switched off after the scene has started, so the limit has to be read while tracing and not
    // just once at start-up.
    game::ShapesManager::GetCurrentShapesManager().enableTracingLimit = false;
    Press(GuidePoint(0, 0));
    MoveTo(GuidePoint(0, 1));
    ASSERT_EQ(game->selectedTracingPath.Get(), Path(0));
    MoveTo({0, -5.5f, 0});  // below the letter
    EXPECT_EQ(game->selectedTracingPath.Get(), Path(0));
    // Both guide points passed so far still count, so the child can slide back and carry on.
    EXPECT_EQ(Path(0)->tracedPoints, 2);
    EXPECT_EQ(Started("tracing-wrong"), 0);
}

TEST_F(Tracing, LiftingMidStrokeResetsThePath) {
    Start();
    RobotChild robot(engine, RobotChild::Mode::Lift);
    ASSERT_TRUE(RunRobot(robot, [&] { return robot.faultDone(); }));
    // The robot reports its fault once the finger is up, but the controller handles the release in
    // the next frame.
    engine.Frame(dt);  // the release is applied
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    EXPECT_EQ(Path(0)->tracedPoints, 0);
    EXPECT_EQ(game->fillAmount, 0);
    EXPECT_EQ(Started("tracing-wrong"), 0);
    // The guiding hand comes back a second later.
    auto* hand = engine.Find("TracingHand")->GetComponent<game::PathObjectMove>();
    // The hand does not come back at once: its start is only scheduled, and the frames below carry
    // it past the delay.
    EXPECT_FALSE(hand->isRunning);
    Frames(61);
    EXPECT_TRUE(hand->isRunning);
    ASSERT_TRUE(RunRobot(robot, [&] { return RobotChild::CelebrationOpen(); }));
}

TEST_F(Tracing, TouchingTheSecondStrokeFirstSelectsNothingButMovesItsCounter) {
    Start();
    // Priority order hides the later strokes' guides; show the second one as a scene might.
    Path(1)->curve->object().SetActive(true);
    Press(GuidePoint(1, 0));
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    // The guide point counts the touch even though its path was not selected. The counter, and
    // with it the visible guide point, moves from the first point to the second, while the fill
    // stays empty.
    EXPECT_EQ(Path(1)->tracedPoints, 1);
    EXPECT_FALSE(Path(1)->curve->points[0]->object().activeSelf());
    EXPECT_TRUE(Path(1)->curve->points[1]->object().activeSelf());
    EXPECT_EQ(Path(1)->fillImage->fillAmount, 0);
    Release(GuidePoint(1, 0));
    EXPECT_EQ(Path(1)->tracedPoints, 1);  // nothing was selected, so nothing is reset

    // The robot's wrong first stroke lands on the letter only; it then traces in order.
    RobotChild robot(engine, RobotChild::Mode::WrongOrder);
    // The wrong stroke must leave no trace behind: nothing selected, and the first path still at
    // its start.
    ASSERT_TRUE(RunRobot(robot, [&] { return robot.faultDone(); }));
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    EXPECT_EQ(Path(0)->tracedPoints, 0);
    ASSERT_TRUE(RunRobot(robot, [&] { return RobotChild::CelebrationOpen(); }));
}

// The hands are switched by a press that lands on the letter, not by a stroke being selected. The
// two halves show each without the other.
TEST_F(Tracing, PressesOnTheHitAreaAndOnEmptySpace) {
    Start();
    auto* hand = engine.Find("TracingHand")->GetComponent<game::PathObjectMove>();
    auto* touch = engine.Find("TouchHand")->GetComponent<engine::SpriteRenderer>();
    Frames(40);  // the guiding hand starts 0.5 s after the letter is built
    ASSERT_TRUE(hand->isRunning);

    // On the letter but off every guide point: hands switch, nothing fills.
    Press({0, -3, 0});
    // The guiding hand gives way to the touch hand as soon as the letter is pressed, even with no
    // stroke to trace.
    EXPECT_FALSE(hand->isRunning);
    EXPECT_TRUE(touch->enabled());
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    Release({0, -3, 0});
    EXPECT_FALSE(touch->enabled());
    // After the release the guiding hand needs its delay again before it moves.
    Frames(61);
    EXPECT_TRUE(hand->isRunning);

    // Empty space, then sliding onto the first guide point: selected, but the hands stay.
    Press({0, -5.5f, 0});
    EXPECT_TRUE(hand->isRunning);
    MoveTo(GuidePoint(0, 0));
    EXPECT_EQ(game->selectedTracingPath.Get(), Path(0));
    // The press began off the letter, so the touch hand stays hidden although a stroke is now
    // selected.
    EXPECT_FALSE(touch->enabled());
    EXPECT_TRUE(hand->isRunning);
    // The touch hand follows the pointer.
    EXPECT_NEAR(engine.Find("TouchHand")->transform().position().x, GuidePoint(0, 0).x, 1e-3f);
    EXPECT_EQ(engine.Find("TouchHand")->transform().position().z, 0);
}

// In a word, shape() is the letter being traced now. It moves on to the next entry when one is
// finished, and the celebration waits for the last.
TEST_F(Tracing, WordLettersFinishOneAfterTheOther) {
    Start(1);
    game::CompoundShape* word = game->compoundShape.Get();
    ASSERT_NE(word, nullptr);
    ASSERT_EQ(word->shapes.size(), 3u);
    EXPECT_EQ(shape(), word->shapes[0].Get());
    // The word's scale follows the camera's aspect: at an aspect of 1.6, for example, it would be
    // 0.4.
    const float scale = 0.25f * engine::Camera::main()->aspect();
    EXPECT_NEAR(word->transform().localScale.x, scale, 1e-5f);

    RobotChild robot(engine);
    for (int letter = 1; letter < 3; ++letter) {
        // The wait ends when the controller has moved to the next letter, which is the moment to
        // check the one before.
        ASSERT_TRUE(RunRobot(robot, [&] { return shape() == word->shapes[static_cast<size_t>(letter)].Get(); }));
        EXPECT_TRUE(word->shapes[static_cast<size_t>(letter - 1)]->completed);
        // Two strokes and the letter itself, each with the correct sound; no celebration yet.
        EXPECT_EQ(Started("tracing-correct"), 3 * letter);
        EXPECT_EQ(Started("tracing-completed"), 0);
        EXPECT_FALSE(game->letterComplete->animated);
    }
    ASSERT_TRUE(RunRobot(robot, [&] { return RobotChild::CelebrationOpen(); }));
    EXPECT_TRUE(word->IsCompleted());
    // Two full letters give three correct sounds each. The last letter gives two, as its end plays
    // the completed sound instead: eight in all.
    EXPECT_EQ(Started("tracing-correct"), 3 * 2 + 2);
    EXPECT_EQ(Started("tracing-completed"), 1);
    // Every letter got "Completed"; the celebration ran on the last one.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(word->shapes[static_cast<size_t>(i)]->animator->GetCurrentStateName(0), "Idle") << i;
    EXPECT_TRUE(game->letterComplete->animated);
    // The celebration has to hold on to the last letter, since it watches that letter's animator.
    EXPECT_EQ(game->letterComplete->_shape.Get(), word->shapes[2].Get());
    EXPECT_EQ(OpenPopups(), 1);
}

TEST_P(TracingModes, HelpFinishesTheLetterExactlyOnce) {
    {
        Start(0, GetParam());
        // Help completes the next open path at once, hides its number and plays the sound as a
        // traced stroke would.
        game->HelpUser();
        EXPECT_TRUE(Path(0)->completed);
        EXPECT_EQ(Started("tracing-correct"), 1);
        EXPECT_FALSE(Path(0)->firstNumber->object().activeSelf());
        game->HelpUser();
        game->HelpUser();  // the last stroke: the letter finishes when its fill or stroke is done
        EXPECT_EQ(Started("tracing-correct"), 2);
        // The third path is done, but the letter waits for what is still being filled or drawn.
        EXPECT_FALSE(shape()->completed);
        // This call comes during that wait. It must not finish the letter now or start a second
        // finish.
        game->HelpUser();  // every path done: nothing
        Frames(120);
        EXPECT_TRUE(shape()->completed);
        EXPECT_EQ(Started("tracing-completed"), 1);
        // More frames after the end show that the finish does not run again.
        Frames(60);
        EXPECT_EQ(Started("tracing-completed"), 1);
        EXPECT_EQ(OpenPopups(), 1);
    }
}

TEST_F(Tracing, ResetAfterHelpBeforeTheFillIsFullFinishesNothing) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    // Reset comes between the last help and the end of its fill, so a finish is still waiting. If
    // it were not dropped, the letter just cleared would count as completed.
    game->ResetShape();
    // The same stretch of frames in which the helped letter finishes when it is not reset.
    Frames(120);
    EXPECT_FALSE(shape()->completed);
    EXPECT_EQ(Started("tracing-completed"), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Path(i)->completed);
}

// Walks through a catalogue of three entries: 2 to 1 to 2, then past the end to 0. Stepping back
// from 0 does not wrap; it only plays the locked sound.
TEST_F(Tracing, NavigationWrapsForwardAndIsLockedBackward) {
    Start(2);
    // Handles, not addresses: a new letter may be built where the old one's memory was.
    const engine::Handle before = shape()->object().handle();
    game->PreviousShape();  // 2 -> 1, the word
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 1);
    EXPECT_NE(game->compoundShape.Get(), nullptr);
    game->NextShape();
    game->NextShape();  // last letter -> first
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 0);
    EXPECT_EQ(game->compoundShape.Get(), nullptr);
    // A word has several letters, so a single Shape left shows that everything built before was
    // removed.
    EXPECT_EQ(engine.FindObjectsOfType<game::Shape>().size(), 1u);  // the old letters are gone
    EXPECT_NE(shape()->object().handle(), before);

    const engine::Handle first = shape()->object().handle();
    game->PreviousShape();
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 0);
    // An equal handle proves that the letter was left alone and not built again as an equal copy.
    EXPECT_EQ(shape()->object().handle(), first);  // nothing rebuilt
    EXPECT_EQ(Started("tracing-locked"), 1);

    // Locked letters are built all the same.
    auto& catalogue = game::ShapesManager::GetCurrentShapesManager();
    // Makes sure the next step really lands on a locked entry.
    ASSERT_TRUE(catalogue.shapes[1].isLocked);
    game->NextShape();
    EXPECT_NE(game->compoundShape.Get(), nullptr);

    game->NextShapeWithoutCreation();
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 2);
    // The selected number has moved on to 2, but the word built for entry 1 is still in the scene.
    EXPECT_NE(game->compoundShape.Get(), nullptr);  // nothing built
}

// After a letter is done, the celebration watches its animator and opens the popup only after the
// shrink state. The first half follows those states frame by frame; the second takes the letter
// away during the wait.
TEST_F(Tracing, CelebrationWaitsForShrinkAndStopsWhenTheLetterGoes) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    for (int i = 0; i < 200 && !shape()->completed; ++i) engine.Frame(dt);
    ASSERT_TRUE(shape()->completed);
    engine::Animator* anim = game->letterComplete->anim.Get();
    ASSERT_NE(anim, nullptr);
    // The popup comes only once the animator has been seen in "Shrink".
    std::vector<std::string> states{anim->GetCurrentStateName(0)};
    for (int i = 0; i < 120 && OpenPopups() == 0; ++i) {
        engine.Frame(dt);
        states.push_back(anim->GetCurrentStateName(0));
    }
    ASSERT_EQ(OpenPopups(), 1);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2], "Shrink");
    // Shrink appears exactly once before the last entry, so the popup came in the very next frame
    // after it was first seen.
    EXPECT_EQ(std::count(states.begin(), states.end() - 1, "Shrink"), 1);
    EXPECT_EQ(states.front(), "Grow");
    EXPECT_FALSE(anim->GetBool("Completed"));

    // NextShape while waiting: the effect hides, the back button returns, no popup follows.
    game->RepeatShape();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    for (int i = 0; i < 200 && !shape()->completed; ++i) engine.Frame(dt);
    ASSERT_TRUE(shape()->completed);
    // The popup from the first half may still be counted, so the check below compares with this
    // number and not with zero.
    const int popups = OpenPopups();
    // The wait must still be going on here. If the letter had already reached Shrink, NextShape
    // would not be tested against a pending popup.
    ASSERT_NE(game->letterComplete->anim->GetCurrentStateName(0), "Shrink");
    game->NextShape();
    EXPECT_FALSE(game->letterComplete->winEffect->object().activeSelf());
    EXPECT_TRUE(game->letterComplete->backButton->activeSelf());
    // Time enough for the popup to have come if the wait had gone on after its letter was removed.
    Frames(120);
    EXPECT_EQ(OpenPopups(), popups);
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(Tracing, ResetAnimationLeavesAWaitingCelebrationRunning) {
    Start();
    for (int i = 0; i < 3; ++i) game->HelpUser();
    while (!shape()->completed) engine.Frame(dt);
    // Gives the back button back while the celebration is still waiting. It is not a cancel: the
    // effect stays on and the popup still opens.
    game->letterComplete->ResetAnimation();
    EXPECT_TRUE(game->letterComplete->backButton->activeSelf());
    Frames(60);
    EXPECT_TRUE(game->letterComplete->animated);
    EXPECT_EQ(OpenPopups(), 1);
    EXPECT_TRUE(game->letterComplete->winEffect->object().activeSelf());
}

TEST_F(Tracing, ResetShapeBringsTheWordBackAndGuidesFromItsFirstLetter) {
    Start(1);
    // With this set, finished letters hide their images, so the reset has something to bring back.
    game->hideShapeImageOnComplete = true;
    game::CompoundShape* word = game->compoundShape.Get();
    RobotChild robot(engine);
    ASSERT_TRUE(RunRobot(robot, [&] { return word->IsCompleted(); }));
    for (auto& l : word->shapes) EXPECT_FALSE(l->content->object().GetComponent<engine::Image>()->enabled());

    // The reset covers the whole word: the images, the completed marks and the counters of all its
    // letters. Tracing goes back to the first letter, although the last one was current.
    game->ResetShape();
    EXPECT_EQ(shape(), word->shapes[0].Get());
    for (auto& l : word->shapes) {
        EXPECT_FALSE(l->completed);
        EXPECT_TRUE(l->content->object().GetComponent<engine::Image>()->enabled());
        for (auto& p : l->tracingPaths) EXPECT_EQ(p->tracedPoints, 0);
    }
    EXPECT_EQ(game->targetQuarter, 90);
    // The hand is not moving yet. Its start is pending under this name, and its curve is already
    // that of the first letter's first stroke.
    EXPECT_TRUE(game->IsInvoking("EnableHandTracing"));
    auto* hand = engine.Find("TracingHand")->GetComponent<game::PathObjectMove>();
    EXPECT_EQ(hand->curve.Get(), word->shapes[0]->tracingPaths[0]->curve.Get());
    // The start falls between frame 110 and frame 125. The two checks mark both sides of it
    // without depending on the exact frame.
    Frames(110);
    EXPECT_FALSE(hand->isRunning);
    Frames(15);
    EXPECT_TRUE(hand->isRunning);
}

// Each request replaces the one that is still pending. Otherwise the hand would start at the
// earlier of the two times.
TEST_F(Tracing, GuidingHandHasOnePendingStartAtATime) {
    Start();
    game->StartAutoTracing(shape(), 0.5f);
    game->StartAutoTracing(shape(), 1.0f);
    auto* hand = engine.Find("TracingHand")->GetComponent<game::PathObjectMove>();
    // 45 frames are enough for the 0.5 second start but not for the one of 1 second; the next 20
    // pass that one too.
    Frames(45);
    EXPECT_FALSE(hand->isRunning);  // the earlier start was cancelled
    Frames(20);
    EXPECT_TRUE(hand->isRunning);
    EXPECT_FALSE(game->IsInvoking("EnableHandTracing"));
    game->DisableHandTracing();
    EXPECT_FALSE(hand->isRunning);
}

TEST_F(Tracing, TouchHandSizes) {
    Start();
    engine::Transform& hand = engine.Find("TouchHand")->transform();
    EXPECT_EQ(game->cursorDefaultSize, engine::Vec3(0.6f, 0.6f, 1));
    game->SetHandClickSize();
    // A click shrinks the hand by 1.2 on all axes: 0.6 / 1.2 = 0.5, and z goes from 1 to about
    // 0.833.
    EXPECT_NEAR(hand.localScale.x, 0.5f, 1e-6f);
    EXPECT_NEAR(hand.localScale.z, 1 / 1.2f, 1e-6f);
    // The saved default is put back as it was, not multiplied up again, so exact comparison holds
    // and repeated clicks cannot make the size drift.
    game->SetHandDefaultSize();
    EXPECT_EQ(hand.localScale, engine::Vec3(0.6f, 0.6f, 1));
}

}  // namespace

namespace {

// Normally the letters of a word are traced in order. Here the third one has priority order
// switched off, so touching it makes it the current letter while the first is still open.
TEST_F(Tracing, AnyOrderWordLetterBecomesTheOneTracedWhenTouched) {
    Start(1);
    game::CompoundShape* word = game->compoundShape.Get();
    game::Shape* third = word->shapes[2].Get();
    third->enablePriorityOrder = false;
    // The guide points have to be shown by hand, because a press can only hit a point whose object
    // is active.
    third->tracingPaths[0]->curve->object().SetActive(true);
    Press(third->tracingPaths[0]->curve->points[0]->position());
    EXPECT_EQ(shape(), third);
    EXPECT_EQ(game->selectedTracingPath.Get(), third->tracingPaths[0].Get());
}

// In this scene neither call changes isRunning: Pause leaves it on and Resume leaves it off. The
// switch itself is made by EnableGameManager and DisableGameManager.
TEST_F(Tracing, PauseAndResumeNeedAPlayTimeTimer) {
    Start();
    game->Pause();
    EXPECT_TRUE(game->isRunning);
    game->DisableGameManager();
    game->Resume();
    EXPECT_FALSE(game->isRunning);
    game->EnableGameManager();
    EXPECT_TRUE(game->isRunning);
}

}  // namespace

namespace {

TEST_F(Tracing, ALetterOutsideTheCatalogueBuildsNothingAndNavigationIsLocked) {
    Start();
    // No catalogue entry has this number, so the next build has nothing to look up.
    game::ShapesManager::Shape::selectedShapeID = 7;
    // Stopped beforehand, so the check below can tell whether the failed build turned the
    // controller on again.
    game->DisableGameManager();
    game->RepeatShape();  // the old letter goes, the error is swallowed
    EXPECT_EQ(engine.FindObjectOfType<game::Shape>(), nullptr);
    EXPECT_EQ(game->shape.Get(), nullptr);
    EXPECT_FALSE(game->isRunning);  // kept: no letter exists
    EXPECT_TRUE(engine::Log::Contains("no letter built", engine::LogLevel::Warning));
    // From a number outside the catalogue there is no neighbour to go to. Both directions play the
    // locked sound and leave the number alone.
    game->NextShape();
    game->PreviousShape();
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 7);
    EXPECT_EQ(Started("tracing-locked"), 2);
    Frames(5);  // frames with no letter do nothing
    // A failed build counts as a warning, so the error count has to stay at zero.
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(Tracing, TwoCelebrationsOnALetterInShrinkOpenTwoPopups) {
    Start();
    // The letter is put straight into the state the celebration waits for, so both waits can end
    // at once.
    shape()->animator->Play("Shrink");
    ASSERT_EQ(shape()->animator->GetCurrentStateName(0), "Shrink");
    game->letterComplete->Animate(shape());
    game->letterComplete->Animate(shape());
    EXPECT_TRUE(game->letterComplete->animated);
    Frames(2);
    // Calls are not merged: each one waits on its own and opens its own popup.
    EXPECT_EQ(OpenPopups(), 2);
}

TEST_F(Tracing, SelectingAStrokeColoursItsFill) {
    Start();
    // The gradient runs from red at 0 to blue at 1. A stroke that has just been selected takes the
    // colour at its start, which is pure red.
    game->fillMaterial.colorKeys = {{engine::Color{1, 0, 0, 1}, 0}, {engine::Color{0, 0, 1, 1}, 1}};
    Press(GuidePoint(0, 0));
    ASSERT_EQ(game->selectedTracingPath.Get(), Path(0));
    EXPECT_EQ(Path(0)->fillImage->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Path(0)->tracedPoints, 1);
}

}  // namespace
