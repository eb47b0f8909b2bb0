/*
 * Checks a component that scales its object between its starting size and a target size, either
 * repeating or stopping at the target. The starting size is recorded when the component starts, so
 * the helper runs one frame before a test looks at it, and the last test calls Stop before that
 * has happened.
 */
#include "game/GameTestSupport.h"
#include "game/tracing/TransformScale.h"

using game::TransformScale;

namespace {

class Pulse : public gametest::GameTest {
protected:
    TransformScale* MakePulse(bool loop) {
        engine::Object* o = engine.CreateObject("Hand");
        auto* p = o->AddComponent<TransformScale>();
        // Only x and y are driven, so z has to stay at 1 throughout.
        p->scaleX = p->scaleY = true;
        p->targetScale = {1.2f, 1.2f, 1};
        p->loop = loop;
        p->runOnStart = true;
        engine.Frame(dt);  // starts it: the near size is (1, 1, 1)
        return p;
    }
};

TEST_F(Pulse, LoopGrowsToTheTargetShrinksBackAndRepeats) {
    TransformScale* p = MakePulse(true);
    EXPECT_EQ(p->initalScale, engine::Vec3(1, 1, 1));
    ASSERT_TRUE(p->isRunning);
    std::vector<float> turns;  // x scale at each snap to an end of the pulse
    float last = 1;
    bool growing = true;
    for (int i = 0; i < 40; ++i) {
        engine.Frame(dt);
        float x = p->transform().localScale.x;
        EXPECT_GE(x, 1 - 1e-5f);
        EXPECT_LE(x, 1.2f + 1e-5f);
        EXPECT_FLOAT_EQ(p->transform().localScale.y, x);
        EXPECT_FLOAT_EQ(p->transform().localScale.z, 1);
        // A change of direction means the previous frame was at an end of the pulse. After 1.2 a
        // smaller x records 1.2 and flips the direction; after 1.0 a larger x records 1.0.
        if ((growing && x < last) || (!growing && x > last)) {
            turns.push_back(last);
            growing = !growing;
        }
        last = x;
    }
    ASSERT_GE(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 1.2f, 1e-5f);
    EXPECT_NEAR(turns[1], 1.0f, 1e-5f);
    EXPECT_NEAR(turns[2], 1.2f, 1e-5f);
    EXPECT_TRUE(p->isRunning);

    p->Stop();
    EXPECT_FALSE(p->isRunning);
    EXPECT_EQ(p->transform().localScale, engine::Vec3(1, 1, 1));
    // Stop also points the next run at the far size again, so it begins by growing even if it was
    // stopped while shrinking.
    EXPECT_EQ(p->tepmTarget, p->targetScale);
}

TEST_F(Pulse, WithoutLoopItStopsAtTheTarget) {
    TransformScale* p = MakePulse(false);
    Frames(10);
    EXPECT_FALSE(p->isRunning);
    // The size stays at the target; only Stop brings back the starting size.
    EXPECT_EQ(p->transform().localScale, engine::Vec3(1.2f, 1.2f, 1));
}

TEST_F(Pulse, StopBeforeStartKeepsTheCurrentSize) {
    engine::Object* o = engine.CreateObject("Hand");
    o->transform().localScale = {0.5f, 0.5f, 1};
    auto* p = o->AddComponent<TransformScale>();
    // The starting size has not been recorded yet, so Stop must not write it to the transform.
    p->Stop();  // not started yet: no zero scale
    EXPECT_EQ(o->transform().localScale, engine::Vec3(0.5f, 0.5f, 1));
}

}  // namespace
