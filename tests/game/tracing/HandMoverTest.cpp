/*
 * Checks a hand that travels along a curve's polyline from point to point, raising an event at
 * each point it reaches and then wrapping, stopping or, on a single dot, pulsing in place. Make
 * must come first in a test: it builds the curve and the hand, counts the events and runs one
 * frame so that the components start. After that a test starts the movement and steps frames of a
 * fixed length, so distances can be worked out by hand.
 */
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/Image.h"
#include "game/GameTestSupport.h"
#include "game/tracing/Curve.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/TransformScale.h"

using engine::Vec2;
using engine::Vec3;
using game::Curve;
using game::PathObjectMove;

namespace {

class Hand : public gametest::GameTest {
protected:
    // At a speed of 3 a frame covers 0.09 units, so points 0.5 apart take about six frames each.
    static constexpr double kFrame = 0.03;
    // A started hand (image, pulse, mover) and a curve whose polyline is `polyline`.
    void Make(const std::vector<Vec3>& polyline, int guidePoints = 2) {
        engine::Object* c = engine.CreateObject("Curve");
        curve = c->AddComponent<Curve>();
        for (int i = 0; i < guidePoints; ++i) {
            engine::Object* p = engine.CreateObject("P" + std::to_string(i), &c->transform());
            // The index is clamped to the last entry, so there may be more guide points than
            // polyline entries, but the polyline needs at least one.
            p->transform().localPosition = polyline[static_cast<size_t>(std::min<int>(i, int(polyline.size()) - 1))];
            curve->points.emplace_back(&p->transform());
        }
        // The polyline is written directly and marked as initialized, so Init does not replace it
        // with a smoothed one and the hand visits exactly these coordinates.
        curve->bezierPoints = polyline;
        curve->initialized = true;
        engine::Object* h = engine.CreateObject("TracingHand");
        image = h->AddComponent<engine::Image>();
        pulse = h->AddComponent<game::TransformScale>();
        pulse->scaleX = pulse->scaleY = true;
        pulse->targetScale = {1.2f, 1.2f, 1};
        pulse->loop = true;
        hand = h->AddComponent<PathObjectMove>();
        hand->curve = curve;
        reached = hand->onReachNewPointEvent.Subscribe([this] { ++events; });
        engine.Frame(kFrame);  // everything starts
    }
    Vec2 At() const { return Vec2(hand->transform().position()); }
    static std::vector<Vec3> Row(int n, float spacing) {
        std::vector<Vec3> out;
        for (int i = 0; i < n; ++i) out.push_back({spacing * static_cast<float>(i), 0, 0});
        return out;
    }
    Curve* curve = nullptr;
    engine::Image* image = nullptr;
    game::TransformScale* pulse = nullptr;
    PathObjectMove* hand = nullptr;
    engine::Subscription reached;
    int events = 0;
};

TEST_F(Hand, StartsStoppedAndHiddenAndStepsAtItsSpeed) {
    Make({{0.05f, 0, 0}, {10, 0, 0}});
    EXPECT_FALSE(hand->isRunning);
    EXPECT_FALSE(image->enabled());
    // MoveToStart would put the hand on the first point at once. SetTarget and Move leave it at
    // the origin, 0.05 short, so the first step can be observed.
    hand->SetTarget(0);
    hand->Move();
    EXPECT_TRUE(image->enabled());
    engine.Frame(kFrame);
    EXPECT_EQ(events, 1);  // 0.05 away: reached in one frame
    EXPECT_NEAR(At().x, 0.05f, 1e-5f);
    EXPECT_EQ(hand->current, 1);
    engine.Frame(kFrame);
    EXPECT_NEAR(At().x, 0.05f + 0.09f, 1e-4f);  // speed 3 x 30 ms
    EXPECT_EQ(events, 1);
}

TEST_F(Hand, WithoutLoopItStopsOnTheLastPoint) {
    Make(Row(10, 0.5f));
    hand->loop = false;
    hand->MoveToStart();
    Frames(200, kFrame);
    // The point the hand starts on counts too, so ten points give ten events. 200 frames cover up
    // to 18 units, far more than the 4.5 of the row.
    EXPECT_EQ(events, 10);
    EXPECT_NEAR(glm::distance(At(), Vec2(4.5f, 0)), 0, 0.1f);
    EXPECT_TRUE(hand->reachedTarget);
    Frames(20, kFrame);
    EXPECT_EQ(events, 10);
}

TEST_F(Hand, WithLoopItHeadsBackToTheFirstPoint) {
    Make(Row(3, 0.5f));
    hand->MoveToStart();
    int lastCurrent = 0;
    bool wrapped = false;
    for (int i = 0; i < 60 && !wrapped; ++i) {
        engine.Frame(kFrame);
        // The wrap is seen as the index going from the last point, 2, to 0 between two frames.
        wrapped = lastCurrent == 2 && hand->current == 0;
        lastCurrent = hand->current;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(hand->target, Vec2(0, 0));
    EXPECT_TRUE(hand->isRunning);
}

TEST_F(Hand, ReverseAndRestart) {
    Make(Row(10, 0.5f));
    hand->reverse = true;
    hand->NextPoint();  // from 0 backwards wraps to the last point
    // Going back from 0 gives -1, which wraps to 9, and point 9 lies at 9 x 0.5 = 4.5.
    EXPECT_EQ(hand->current, 9);
    EXPECT_EQ(hand->target, Vec2(4.5f, 0));
    EXPECT_TRUE(hand->IsReversed());
    hand->Reverse();
    EXPECT_FALSE(hand->IsReversed());
    EXPECT_EQ(hand->current, 0);  // forward again, past the end wraps to 0

    // A value other than 0 makes the rewind by MoveToStart visible.
    hand->current = 4;
    hand->Stop();
    EXPECT_FALSE(image->enabled());
    hand->MoveToStart();
    EXPECT_EQ(hand->current, 0);
    EXPECT_EQ(hand->target, Vec2(0, 0));
    EXPECT_TRUE(hand->isRunning);
    EXPECT_FALSE(pulse->isRunning);  // a stroke of several points does not pulse

    hand->Reset();
    EXPECT_FALSE(hand->isRunning);
    EXPECT_EQ(hand->current, 0);
    EXPECT_TRUE(image->enabled());  // Reset keeps the picture

    hand->MoveTo(10);  // outside the polyline
    hand->MoveTo(-1);
    EXPECT_FALSE(hand->isRunning);
}

TEST_F(Hand, PulsesOnADotAndKeepsReachingIt) {
    Make({{2, 1, 0}}, 1);
    hand->MoveToStart();
    EXPECT_EQ(At(), Vec2(2, 1));
    EXPECT_TRUE(pulse->isRunning);
    Frames(5, kFrame);
    // With one point the next index is again 0 and the distance is already zero.
    EXPECT_EQ(events, 5);  // one single point, reached again every frame
    EXPECT_EQ(At(), Vec2(2, 1));
    EXPECT_GT(hand->transform().localScale.x, 1.0f);
}

TEST_F(Hand, TurnsTowardItsTarget) {
    Make({{0, 0, 0}, {20, 0, 0}});
    hand->allowLook = true;
    hand->MoveToStart();
    // 60 frames cover about 5.4 of the 20 units, so the target stays ahead on the right while the
    // hand turns.
    Frames(60, kFrame);
    // Heading along +x: the wanted angle is atan2(0, -d) + 90 = 270 degrees.
    float r = std::fmod(hand->transform().rotation() + 360.0f, 360.0f);
    // Adding 360 before the fmod maps -90 to 270, so either form of the angle passes.
    EXPECT_NEAR(r, 270.0f, 1.0f);
}

}  // namespace
