/*
 * Checks how guide points become a drawn stroke. A curve turns its child transforms into a
 * smoothed polyline and a centroid, a line collects points and passes them to the renderer on its
 * own object, and an animation feeds a finished list into a line over several frames. The fixture
 * builds these from bare objects, so the tests set the fields and call Init or OnStart themselves.
 * Results are read both from the component's own lists and from the renderer, since the two may
 * differ.
 */
#include <glm/geometric.hpp>

#include "engine/render/LineRenderer.h"
#include "game/GameTestSupport.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/LineAnimation.h"

using engine::Vec3;
using game::Curve;
using game::Line;

namespace {

class Strokes : public gametest::GameTest {
protected:
    // The points are children of the curve's object, so moving that object moves all of them. Init
    // is left to the caller, which lets a test edit the list first.
    Curve* MakeCurve(const std::vector<Vec3>& at) {
        engine::Object* o = engine.CreateObject("Curve");
        auto* c = o->AddComponent<Curve>();
        for (size_t i = 0; i < at.size(); ++i) {
            engine::Object* p = engine.CreateObject("P" + std::to_string(i), &o->transform());
            p->transform().localPosition = at[i];
            c->points.emplace_back(&p->transform());
        }
        return c;
    }
    Line* MakeLine(bool withRenderer = true) {
        engine::Object* o = engine.CreateObject("Stroke");
        // The renderer has to be there before the Line is added, because the Line looks for it on
        // creation.
        if (withRenderer) o->AddComponent<engine::LineRenderer>()->useWorldSpace = false;
        return o->AddComponent<Line>();
    }
};

TEST_F(Strokes, CurveKeepsRawPointsUpToTwoAndSmoothsMore) {
    Curve* two = MakeCurve({{0, 0, 0}, {4, 2, 0}});
    two->Init();
    // Two points leave nothing to smooth, so the polyline is the points themselves and the
    // centroid is their mean: (0+4)/2 = 2 and (0+2)/2 = 1.
    EXPECT_EQ(two->GetBezierPoints(), (std::vector<Vec3>{{0, 0, 0}, {4, 2, 0}}));
    EXPECT_EQ(two->centroid, Vec3(2, 1, 0));

    Curve* three = MakeCurve({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}});
    three->Init();
    EXPECT_GT(three->GetBezierPointsCount(), 3);
    EXPECT_EQ(three->GetBezierPoints().front(), Vec3(0, 0, 0));
    EXPECT_EQ(three->GetBezierPoints().back(), Vec3(4, 0, 0));
    EXPECT_NEAR(three->centroid.x, 2, 1e-4f);  // symmetric about x = 2
    // The three guide points alone have a mean height of 2/3, so 0.5 leaves room for how the curve
    // is sampled.
    EXPECT_GT(three->centroid.y, 0.5f);
    EXPECT_EQ(three->centroid.z, 0);
    EXPECT_TRUE(three->IsIinitialized());

    // Computed once; ReInit picks up a moved letter.
    three->transform().localPosition = {10, 0, 0};
    three->Init();
    EXPECT_EQ(three->GetBezierPoints().front(), Vec3(0, 0, 0));
    // The polyline holds world positions: the guide point's localPosition is still 0, but its
    // parent moved by 10.
    three->ReInit();
    EXPECT_EQ(three->GetBezierPoints().front(), Vec3(10, 0, 0));
}

TEST_F(Strokes, CurveDropsEmptyEntriesAndIgnoresBadIndices) {
    Curve* c = MakeCurve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    c->OnStart();  // as when it starts: only point 0 shows
    // Seven points have the indices 0 to 6, so 7 and -1 lie just past either end and must change
    // nothing.
    c->SetPointActiveValue(true, 7);
    c->SetPointActiveValue(true, -1);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(c->points[i]->object().activeSelf(), i == 0) << i;
    c->SetPointActiveValue(true, 6);
    EXPECT_TRUE(c->points[6]->object().activeSelf());
    c->DisablePoints();
    EXPECT_FALSE(c->points[0]->object().activeSelf());

    engine.DestroyImmediate(&c->points[1]->object());
    // The list now has two empty entries, the destroyed point and this null. Init drops both, 7 +
    // 1 - 2 = 6, and P2 moves up to index 1.
    c->points.insert(c->points.begin() + 3, nullptr);
    EXPECT_EQ(c->GetFirstPoint(), c->points[0].Get());
    c->Init();
    EXPECT_EQ(c->points.size(), 6u);
    EXPECT_EQ(c->points[1]->object().name, "P2");

    Curve* none = MakeCurve({});
    none->Init();
    EXPECT_EQ(none->GetFirstPoint(), nullptr);
    EXPECT_EQ(none->GetLastPoint(), nullptr);
    EXPECT_EQ(none->centroid, Vec3(0, 0, 0));  // no points, no division by zero
}

TEST_F(Strokes, AddPointKeepsTheFirstTwoAndThenSpacesPoints) {
    Line* l = MakeLine();
    l->pointZPosition = -1;
    l->AddPoint({1, 1, 5});
    l->AddPoint({1, 1, 5});  // identical, still kept
    l->AddPoint({1, 6, 0});  // 5 from the last kept point: dropped
    // This is only 1 from the dropped point but 6 from (1, 1), so the spacing is measured from the
    // last kept point, not the last one offered.
    l->AddPoint({1, 7, 0});  // 6 away: kept
    ASSERT_EQ(l->GetPointsCount(), 3);
    // The z passed in is replaced by pointZPosition, so 5 becomes -1.
    EXPECT_EQ(l->points[0], Vec3(1, 1, -1));
    EXPECT_EQ(l->points[2], Vec3(1, 7, -1));
    auto* r = l->lineRenderer.Get();
    EXPECT_EQ(r->positionCount(), 3);
    EXPECT_EQ(r->GetPosition(2), Vec3(1, 7, -1));

    l->BezierInterpolate(0.3f);
    // After smoothing, the renderer shows bezierDrawingPoints, so its count need not match
    // GetPointsCount.
    EXPECT_EQ(r->positionCount(), static_cast<int>(l->bezierDrawingPoints.size()));
    EXPECT_GE(l->bezierDrawingPoints.size(), 3u);
    EXPECT_EQ(l->GetPointsCount(), 3);  // the raw points stay
    l->Reset();
    EXPECT_EQ(l->GetPointsCount(), 0);
    EXPECT_EQ(r->positionCount(), 0);

    l->AddPoint({0, 0, 0});
    l->BezierInterpolate(0.3f);  // one point: nothing to smooth
    EXPECT_EQ(r->positionCount(), 1);
    // Neither Reset nor the skipped smoothing clears this list, so only the renderer's count tells
    // what is drawn.
    EXPECT_TRUE(l->bezierDrawingPoints.size() >= 3u);  // left from before
}

TEST_F(Strokes, LineSetUpAndSettersReachTheRenderer) {
    Line* l = MakeLine();
    auto* r = l->lineRenderer.Get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(l->material, "Sprites/Default");
    EXPECT_EQ(r->sortingOrder, 1);
    EXPECT_EQ(r->widthMultiplier, 1.0f);
    l->SetWidth(0.4f);
    l->SetSortingOrder(7);
    l->SetMaterial("Other");
    engine::Gradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
    l->SetColor(g);
    EXPECT_EQ(r->widthMultiplier, 0.4f);
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_EQ(r->materialName, "Other");
    EXPECT_EQ(r->colorGradient, g);
    EXPECT_EQ(l->color, g);

    Line* bare = MakeLine(false);
    EXPECT_TRUE(engine::Log::Contains("has no LineRenderer", engine::LogLevel::Error));
    bare->AddPoint({0, 0, 0});
    bare->Reset();
    bare->SetWidth(2);
    EXPECT_EQ(bare->GetPointsCount(), 0);
}

TEST_F(Strokes, LineAnimationDrawsEveryPointThenReportsOnce) {
    Line* l = MakeLine();
    l->offsetBetweenPoints = 100;  // drops every reached point: the renderer must still grow
    auto* anim = l->object().AddComponent<game::LineAnimation>();
    auto done = std::make_shared<engine::Event<>>();
    int raised = 0;
    done->AddListener([&] { ++raised; });
    std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    anim->Run(pts, l, done);
    // Run sets up the first segment before a frame has passed, then the count grows to four as
    // points are reached.
    EXPECT_EQ(l->lineRenderer->positionCount(), 2);
    Frames(60);
    EXPECT_EQ(raised, 1);
    auto* r = l->lineRenderer.Get();
    ASSERT_EQ(r->positionCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r->GetPosition(i), pts[static_cast<size_t>(i)]) << i;

    // Too short to animate: drawn at once and reported at once.
    anim->Run({{1, 1, 0}}, l, done);
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(anim->animateLine);
}

}  // namespace
