// The idle hint: a hand shows the right move after eight seconds without a touch, and a touch
// sends it away and starts the wait again.
#include "game/GameTestSupport.h"
#include "game/minigames/common/IdleHint.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Hand", "scale": [2, 2, 1]},
  {"name": "Game Controller", "components": [
    {"type": "IdleHint", "hand": {"path": "Hand"}, "moveSeconds": 1, "restSeconds": 0.5}]}]})";

class Hint : public gametest::GameTest {
protected:
    game::IdleHint& H() { return *engine.Find("Game Controller")->GetComponent<game::IdleHint>(); }
    engine::Object& Hand() { return *H().hand.Get(); }
    engine::Vec3 HandAt() { return Hand().transform().position(); }
    void Tap() {
        engine.input().QueuePointer({10, 10}, true);
        engine.input().QueuePointer({10, 10}, false);
        Frames(1);
    }
};

TEST_F(Hint, AfterEightSecondsWithoutATouchTheHandGlidesTheMoveUntilATouch) {
    LoadAndStart("Balloons", kScene);
    H().SetMove({-2, 0, 0}, {2, 1, 0});
    EXPECT_FALSE(Hand().activeSelf()) << "hidden until the child stops";
    Frames(7 * 60);
    Tap();  // a touch at seven seconds starts the wait again
    int waited = 0;
    while (!H().showing() && waited < 20 * 60) {
        Frames(1);
        ++waited;
    }
    EXPECT_NEAR(waited, 8 * 60, 1) << "eight seconds after the last touch";
    ASSERT_TRUE(H().showing());
    EXPECT_TRUE(Hand().activeInHierarchy());
    EXPECT_NEAR(HandAt().x, -2, 1e-4f);
    Frames(30);  // half a glide
    EXPECT_NEAR(HandAt().x, 0, 0.01f);
    EXPECT_NEAR(HandAt().y, 0.5f, 0.01f);
    Frames(45);  // resting at the end
    EXPECT_NEAR(HandAt().x, 2, 1e-4f);
    Frames(30);  // a quarter into the next glide
    EXPECT_NEAR(HandAt().x, -1, 0.01f);

    Tap();
    EXPECT_FALSE(H().showing());
    EXPECT_FALSE(Hand().activeSelf());
    EXPECT_FLOAT_EQ(Hand().transform().localScale.x, 2);
}

TEST_F(Hint, TheHandShowsWhatTheGameSaysIsRightNowAndNothingWithoutAMove) {
    LoadAndStart("Balloons", kScene);
    Frames(9 * 60);
    EXPECT_FALSE(H().showing()) << "no move, no hand";

    // A source is asked at every glide: the game has moved on between two of them.
    engine::Vec3 target{1, 1, 0};
    H().moveSource = [&](engine::Vec3& from, engine::Vec3& to) {
        from = to = target;
        return target.x < 5;
    };
    Frames(1);
    ASSERT_TRUE(H().showing());
    EXPECT_NEAR(HandAt().x, 1, 1e-4f);
    Frames(45);  // mid pulse: a tap's hand grows on its point
    EXPECT_GT(Hand().transform().localScale.x, 2.2f);
    target = {3, -1, 0};
    Frames(60);
    EXPECT_NEAR(HandAt().x, 3, 1e-4f);
    target = {9, 9, 0};  // nothing left to show
    Frames(100);
    EXPECT_FALSE(H().showing());
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Warning), 0);
}

}  // namespace
