// Evaluation on integer microseconds: frame counts, transitions, triggers and events.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorStateMachine.h"

namespace engine {
namespace {

constexpr int64_t kFrameUs = 16667;  // the engine clock's 1/60 s

struct StateMachineTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        controller = AnimatorController::LoadFile(std::string(QUILLARY_TEST_CONTENT) + "/animators/Letter.json", error);
        ASSERT_TRUE(controller) << error;
        sm = std::make_unique<AnimatorStateMachine>(controller);
    }
    // Steps one frame and returns the names of the events it fired.
    std::vector<std::string> Frame(int64_t dt = kFrameUs) {
        fired.clear();
        sm->Step(dt, 1, fired);
        std::vector<std::string> names;
        for (const auto& f : fired) names.push_back(f.event->function);
        return names;
    }
    std::shared_ptr<AnimatorController> controller;
    std::unique_ptr<AnimatorStateMachine> sm;
    std::vector<FiredEvent> fired;
};

TEST_F(StateMachineTest, ReachesShrinkExactlyWhenTheExitTimeSays) {
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Idle");
    sm->SetBool("Completed", true);
    Frame();  // Idle -> Grow at the end of this frame
    EXPECT_EQ(sm->CurrentStateName(0), "Grow");
    // Grow lasts 0.1 s: six frames of 16667 us reach it, five do not.
    for (int i = 1; i <= 5; ++i) {
        Frame();
        EXPECT_EQ(sm->CurrentStateName(0), "Grow") << "frame " << i;
    }
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Shrink");
    EXPECT_EQ(sm->StateTimeUs(0), 0);

    // A bool is not consumed: back to Idle only when it is cleared.
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Shrink");
    sm->SetBool("Completed", false);
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Idle");
}

TEST_F(StateMachineTest, TriggersAreConsumedAndMixWithBools) {
    EXPECT_TRUE(sm->SetTrigger("pop"));
    EXPECT_TRUE(sm->GetBool("pop"));
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Pop");
    EXPECT_FALSE(sm->GetBool("pop"));
    // Any-state transitions do not restart their own target unless asked to, and a trigger
    // that no transition takes stays set.
    sm->SetTrigger("pop");
    Frame();
    EXPECT_EQ(sm->StateTimeUs(0), kFrameUs);
    EXPECT_TRUE(sm->GetBool("pop"));

    // SetBool on a trigger and SetTrigger on a bool both work; ResetTrigger clears.
    EXPECT_TRUE(sm->ResetTrigger("pop"));
    EXPECT_FALSE(sm->GetBool("pop"));
    EXPECT_TRUE(sm->SetBool("pop", true));
    EXPECT_TRUE(sm->GetBool("pop"));
    EXPECT_TRUE(sm->SetBool("pop", false));
    EXPECT_FALSE(sm->GetBool("pop"));
    EXPECT_TRUE(sm->SetTrigger("Completed"));
    EXPECT_TRUE(sm->GetBool("Completed"));

    // Unknown names and kinds that do not mix are refused.
    EXPECT_FALSE(sm->SetBool("nope", true));
    EXPECT_FALSE(sm->SetInteger("Completed", 1));
    EXPECT_FALSE(sm->SetBool("level", true));
    EXPECT_FALSE(sm->GetBool("nope"));
}

TEST_F(StateMachineTest, NumericConditionsAndStateSpeed) {
    sm->SetTrigger("pop");
    Frame();
    ASSERT_EQ(sm->CurrentStateName(0), "Pop");
    sm->SetInteger("level", 2);  // not greater than 2 yet
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Pop");
    sm->SetFloat("level", 3.2f);  // an int parameter set as a float rounds
    EXPECT_EQ(sm->GetInteger("level"), 3);
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Fast");
    Frame();
    EXPECT_EQ(sm->StateTimeUs(0), 2 * kFrameUs);  // the state runs at speed 2

    sm->Play(0, controller->FindState(0, "Pop"));
    sm->SetInteger("level", 0);
    Frame();
    EXPECT_EQ(sm->CurrentStateName(0), "Idle");
}

TEST_F(StateMachineTest, EventsFireOncePerPass) {
    sm->SetBool("Completed", true);
    // Entering Grow fires its event at time 0 in the same step.
    EXPECT_EQ(Frame(), std::vector<std::string>{"OnGrowStart"});
    std::vector<std::string> all;
    for (int i = 0; i < 10; ++i)
        for (auto& n : Frame()) all.push_back(n);
    // The event at the very end of Grow fires before the exit transition leaves the state.
    EXPECT_EQ(all, std::vector<std::string>{"OnGrown"});
    ASSERT_EQ(fired.size(), 0u);

    // A looping clip fires its event every pass; a huge step fires each pass it covers.
    sm->SetTrigger("pop");
    Frame();
    ASSERT_EQ(sm->CurrentStateName(0), "Pop");
    int pulses = 0;
    for (int i = 0; i < 60; ++i)  // one second: two passes of 0.5 s
        for (auto& n : Frame()) pulses += n == "OnPulse";
    EXPECT_EQ(pulses, 2);
    EXPECT_EQ(Frame(1500000).size(), 3u);
    EXPECT_EQ(std::get<std::string>(fired[0].event->argument), "half");
}

TEST_F(StateMachineTest, PlayJumpsAndTheNextStepKeepsTimeZero) {
    Frame();
    sm->Play(0, controller->FindState(0, "Grow"));
    EXPECT_EQ(sm->CurrentStateName(0), "Grow");
    const uint64_t epoch = sm->stateEpoch();
    EXPECT_EQ(Frame(), std::vector<std::string>{"OnGrowStart"});
    EXPECT_EQ(sm->StateTimeUs(0), 0);
    Frame();
    EXPECT_EQ(sm->StateTimeUs(0), kFrameUs);
    EXPECT_NEAR(sm->NormalizedTime(0), 0.16667, 1e-4);
    EXPECT_EQ(sm->stateEpoch(), epoch);
}

TEST_F(StateMachineTest, LoopingClipTimeWraps) {
    sm->SetTrigger("pop");
    Frame();
    for (int i = 0; i < 45; ++i) Frame();  // 0.75 s into a 0.5 s loop
    EXPECT_NEAR(sm->ClipTime(0), 0.25, 1e-3);
    EXPECT_NEAR(sm->NormalizedTime(0), 1.5, 1e-3);
}

}  // namespace
}  // namespace engine
