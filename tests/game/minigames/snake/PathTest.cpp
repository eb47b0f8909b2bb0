// The bezier path model, the follower that travels it and the snake laid along it.
#include <functional>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "game/minigames/snake/MBezier.h"
#include "game/minigames/snake/MPath.h"
#include "game/minigames/snake/PathCreator.h"
#include "game/minigames/snake/PathFollower.h"
#include "game/minigames/snake/Snake.h"
#include "game/minigames/snake/SnakeGame.h"

using engine::Vec2;
using game::MPath;

namespace {

using Points = std::vector<Vec2>;

// The size check is an ASSERT, so a mismatch leaves this helper before the loop can index past the
// shorter list. It ends the helper alone: the calling test goes on with the failure recorded.
void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "point " << i;
    }
}

// A straight line from (0, 0) along x, with its controls at thirds.
Points Straight(int segments) {
    // The path opens with one anchor, and each segment adds two controls and the next anchor, so n
    // segments make 3n + 1 points: Straight(2) has x = 0, 1, 2 up to 6. Because the controls sit
    // at thirds, x grows evenly with the curve parameter (x = 3t in the first segment), which lets
    // the tests below work out distances by hand.
    Points p{{0, 0}};
    for (int i = 0; i < segments; ++i) {
        const float x = 3.f * float(i);
        p.insert(p.end(), {{x + 1, 0}, {x + 2, 0}, {x + 3, 0}});
    }
    return p;
}

// The expected result of spacing a straight path. The caller picks the count so that the next
// point would overshoot: Along(0.8f, 4) ends at 2.4, as 3.2 lies beyond the 3 units of
// Straight(1), and Along(0.8f, 8) ends at 5.6, as 6.4 lies beyond the 6 units of Straight(2).
Points Along(float spacing, int count) {
    Points p;
    for (int i = 0; i < count; ++i) p.push_back({spacing * float(i), 0});
    return p;
}

// Each case gives a path its starting points, makes at most one edit and then checks the counts,
// the points and the even spacing, the last two just where the case supplies expected values.
TEST(BezierPath, EdgeCases) {
    struct Case {
        const char* name;
        Points points;
        std::function<void(MPath&)> edit;  // applied first, when set
        int segments;                      // SegmentsCount afterwards
        Points after;                      // the points afterwards (unchecked when empty)
        float spacing = 0;                 // then the evenly spaced points, when above 0
        Points spaced{};
    };
    // The constructor takes a centre, and with the origin as centre the first case's numbers are
    // the offsets themselves: anchors one unit to each side, controls half a unit in, one above
    // and one below.
    const Points one = MPath({0, 0}).points;
    const Case cases[] = {
        {"a new path is one segment", one, nullptr, 1, {{-1, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {1, 0}}},
        {"a segment added: the mirror of the last control, then halfway",
         one,
         [](MPath& p) {
             // The last control (0.5, -0.5) mirrored through the last anchor (1, 0) gives 2 * (1,
             // 0) - (0.5, -0.5) = (1.5, 0.5), which keeps the join smooth. The second new control
             // is halfway from there to the new anchor (3, 2), at (2.25, 1.25).
             p.AddSegment({3, 2});
         },
         2,
         {{-1, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {1, 0}, {1.5f, 0.5f}, {2.25f, 1.25f}, {3, 2}}},
        {"shorter than the spacing: only the first anchor", Straight(1), nullptr, 1, {}, 5, {{0, 0}}},
        {"a straight segment: the end anchor is not on the spacing", Straight(1), nullptr, 1, {}, 0.8f, Along(0.8f, 4)},
        {"the spacing runs on across a segment border", Straight(2), nullptr, 2, {}, 0.8f, Along(0.8f, 8)},
        {"an anchor carries both its controls",
         Straight(2),
         [](MPath& p) {
             // Index 3 is the anchor shared by both segments. It moves by (1, 1), so its controls
             // at indices 2 and 4 must move by the same amount, from (2, 0) to (3, 1) and from (4,
             // 0) to (5, 1), while the rest stay put.
             p.MovePoint(3, {4, 1});
         },
         2,
         {{0, 0}, {1, 0}, {3, 1}, {4, 1}, {5, 1}, {5, 0}, {6, 0}}},
        {"the first anchor carries only the control after it",
         Straight(1),
         [](MPath& p) {
             // The anchor at index 0 has no control before it, so the move must not touch index
             // -1. Point 1 shifts by (1, 1) to (2, 1), and the controls of the other anchor stay.
             p.MovePoint(0, {1, 1});
         },
         1,
         {{1, 1}, {2, 1}, {2, 0}, {3, 0}}},
        {"a control at a path end moves alone",
         Straight(2),
         [](MPath& p) {
             // Point 1 belongs to the anchor at index 0, which has no control on its other side,
             // so there is nothing to turn and a single point changes.
             p.MovePoint(1, {1, 2});
         },
         2,
         {{0, 0}, {1, 2}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"a control turns the opposite one onto its line, keeping its distance",
         Straight(2),
         [](MPath& p) {
             // The control at index 2 is joined through the anchor (3, 0) to the one at index 4,
             // which lies 1 unit from that anchor. From the new place (3, -2) the line through the
             // anchor points straight up, so the opposite control lands 1 unit above it at (3, 1),
             // although the moved control is now 2 units away.
             p.MovePoint(2, {3, -2});
         },
         2,
         {{0, 0}, {1, 0}, {3, -2}, {3, 0}, {3, 1}, {5, 0}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MPath path;
        path.points = c.points;
        // Calling an empty std::function throws, so cases with a null edit have to be skipped
        // here.
        if (c.edit) c.edit(path);
        EXPECT_EQ(path.SegmentsCount(), c.segments);
        // The invariant of a whole path: neighbouring segments share an anchor, so an edit may
        // never leave a count other than 3n + 1.
        EXPECT_EQ(path.PointsCount(), 3 * c.segments + 1);
        if (!c.after.empty()) ExpectPoints(path.points, c.after);
        if (c.spacing > 0) ExpectPoints(path.CalculateEvenlySpacedPoints(c.spacing), c.spaced);
    }
}

// Directions are unit vectors, so a zero-length difference needs its own answer: dividing by its
// length would spread NaN into whatever turns by it.
TEST(BezierPath, DirectionsPointForwardAndAreZeroWhereNeighboursMeet) {
    struct Case {
        const char* name;
        Points points, directions;
    };
    // In the first case the middle point (1, 0) looks from (0, 0) to (1, 2). That difference has
    // length sqrt(5), about 2.236, which gives (0.447, 0.894). In the second case the first point
    // coincides with its one neighbour and gets zero, but the middle one still has a direction
    // because its two neighbours differ.
    const Case cases[] = {
        {"ends from their one neighbour, the middle from both",
         {{0, 0}, {1, 0}, {1, 2}},
         {{1, 0}, {0.4472136f, 0.8944272f}, {0, 1}}},
        {"equal points give the zero vector", {{2, 2}, {2, 2}, {3, 2}}, {{0, 0}, {1, 0}, {1, 0}}},
        {"a lone point has no direction", {{5, 5}}, {{0, 0}}},
        {"no points, no directions", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(MPath::CalculateRotationsOfEvenlySpacedPoints(c.points), c.directions);
    }
}

// The two calls have to agree index by index: place i, put back into the curve formula, must give
// spaced point i. Followers rely on this to start at their own section.
TEST(BezierPath, SpacedPointsKnowTheirSegmentAndParameter) {
    MPath path;
    path.points = Straight(2);
    const auto spaced = path.CalculateEvenlySpacedPoints(0.8f);
    const auto places = path.LocateEvenlySpacedPoints(0.8f);
    ASSERT_EQ(places.size(), spaced.size());
    for (size_t i = 0; i < spaced.size(); ++i) {
        // The four points of the segment are 2D and CubicLerp works in 3D, so each gets z = 0 and
        // the result is cut back to x and y.
        const auto p = path.GetPointsInSegment(places[i].segment);
        const Vec2 at(game::MBezier::CubicLerp({p[0], 0}, {p[1], 0}, {p[2], 0}, {p[3], 0}, places[i].t));
        EXPECT_NEAR(glm::length(at - spaced[i]), 0, 1e-3f) << "point " << i;
    }
    EXPECT_EQ(places[4].segment, 1);  // 3.2 lies in the second segment
}

// The points are a public field and can be set to anything, so these calls have to cope with too
// few points, a zero step and an index past the end.
TEST(BezierPath, DamagedInputIsRefusedRatherThanReadPast) {
    MPath path;
    EXPECT_TRUE(path.CalculateEvenlySpacedPoints(1).empty());
    path.points = {{0, 0}, {1, 0}};  // not a whole segment
    // Two points hold a first anchor but no complete segment, so the result is that anchor alone,
    // with no attempt to read the missing two.
    EXPECT_EQ(path.CalculateEvenlySpacedPoints(1).size(), 1u);
    EXPECT_THROW(path.GetPointsInSegment(0), std::out_of_range);
    path.points = Straight(1);
    // A step of zero would never advance along the curve, so it is rejected with an exception and
    // not looped on.
    EXPECT_THROW(path.CalculateEvenlySpacedPoints(0), std::invalid_argument);
    // Four points are 0, 1, 2 and 3: the end anchor is included here because 3 is a whole multiple
    // of the spacing.
    EXPECT_EQ(path.CalculateEvenlySpacedPoints(1, -1).size(), 4u);  // sampled once, not stalled
    // A single segment has indices 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(path.MovePoint(4, {0, 0}), std::out_of_range);
}

TEST(Bezier, ParametersOutsideTheSegmentClampToItsEnds) {
    const engine::Vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 2, 0}, d{3, 0, 0};
    EXPECT_EQ(game::MBezier::CubicLerp(a, b, c, d, -0.5f), a);
    EXPECT_EQ(game::MBezier::CubicLerp(a, b, c, d, 1.5f), d);
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4, so x = 0.5 + 0.5 = 1 and y = 1 + 0.5 = 1.5.
    // These values are exact in binary, which is why plain equality works.
    EXPECT_EQ(game::MBezier::QuadLerp(a, b, c, 0.5f), engine::Vec3(1, 1.5f, 0));
}

// Runs followers on a straight path of two segments, 3 units each. A follower takes one second per
// segment, so its x after a given time is known: 0.05 s is 0.15 units.
class Follower : public gametest::GameTest {
protected:
    void SetUp() override {
        LoadAndStart("Path", R"({"objects": [{"name": "Path", "components": [{"type": "PathCreator"}]}]})");
        creator = engine.Find("Path")->GetComponent<game::PathCreator>();
        creator->path.points = Straight(2);
    }
    game::PathFollower* Make(const std::string& name, Vec2 at) {
        engine::Object* o = engine.CreateObject(name);
        // The object is placed before the follower is added and given its path, so the follower
        // has its starting position from the outset.
        o->transform().localPosition = {at.x, at.y, 0};
        auto* f = o->AddComponent<game::PathFollower>();
        f->SetPath(creator);
        return f;
    }
    static float X(const game::PathFollower* f) { return f->transform().position().x; }
    game::PathCreator* creator = nullptr;
};

TEST_F(Follower, WaitsWhileTheSectionAheadIsClose) {
    game::PathFollower* lead = Make("Lead", {0.15f, 0});
    game::PathFollower* back = Make("Back", {0, 0});
    back->SetPrevSection(&lead->transform());
    // The follower ahead is frozen so that it can't travel away, and the gap stays exactly what
    // the test sets by hand.
    lead->SetFreeze(true);
    Frames(30);
    EXPECT_EQ(X(back), 0);  // 0.15 away: it waits
    lead->transform().localPosition.x = 0.25f;
    // The gap is judged from where the follower stands before its step. At 0.25 it may go, and the
    // 0.1 s step then carries it to 0.3, past the frozen one.
    engine.Frame(0.1);
    EXPECT_GT(X(back), 0);              // more than 0.2: it goes on
    EXPECT_NEAR(X(back), 0.3f, 1e-4f);  // a tenth of a segment of 3 units

    // No path, no move.
    game::PathFollower* idle = Make("Idle", {1, 1});
    // Make has already assigned the path, so the reference is cleared again to get a follower
    // without one. It must stay where it was put.
    idle->creator.Reset();
    Frames(10);
    EXPECT_EQ(idle->transform().position(), engine::Vec3(1, 1, 0));
}

TEST_F(Follower, LoopsFromTheEndToTheStartAndBack) {
    game::PathFollower* f = Make("F", {0, 0});
    // Forward: one second per segment; past the last one it starts again from the first anchor.
    for (int i = 0; i < 200 && f->segmentIndex < 2; ++i) engine.Frame(0.05);
    // Index 2 is one past the last segment of this path. The follower rests in that state, drawn
    // at the end anchor, until its next frame wraps it round.
    EXPECT_EQ(f->segmentIndex, 2);
    EXPECT_NEAR(X(f), 6, 1e-3f);
    // The wrap uses up a whole frame: index and amount are reset here, and movement starts with
    // the frame after, which brings it to 0.15.
    engine.Frame(0.05);
    EXPECT_EQ(f->segmentIndex, 0);
    EXPECT_EQ(f->interpolationAmount, 0);
    engine.Frame(0.05);
    EXPECT_NEAR(X(f), 0.15f, 1e-3f);

    // Backward: past the first segment it starts again from the last anchor.
    f->SetDirection(false);
    for (int i = 0; i < 200 && f->segmentIndex >= 0; ++i) engine.Frame(0.05);
    // The mirror image of the forward case: -1 means the first segment has been passed going
    // backward, and the next frame moves to the last segment with the amount at 1, its far end.
    EXPECT_EQ(f->segmentIndex, -1);
    EXPECT_NEAR(X(f), 0, 1e-3f);
    engine.Frame(0.05);
    EXPECT_EQ(f->segmentIndex, 1);
    EXPECT_EQ(f->interpolationAmount, 1);
    engine.Frame(0.05);
    EXPECT_NEAR(X(f), 5.85f, 1e-3f);

    // Turned round just past an end, it goes on from that end instead of reading past the path.
    f->segmentIndex = -1;
    f->SetDirection(true);
    engine.Frame(0.05);
    EXPECT_EQ(f->segmentIndex, 0);
    f->segmentIndex = 2;
    f->SetDirection(false);
    engine.Frame(0.05);
    EXPECT_EQ(f->segmentIndex, 1);
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

// The amount is capped at the segment's end and the surplus is dropped, so 2.5 s counts as 1 s
// here. One frame finishes at most one segment, and two such frames end at 6.
TEST_F(Follower, AFrameLongerThanASecondReachesTheSegmentsEndAndNoFurther) {
    game::PathFollower* f = Make("F", {0, 0});
    engine.Frame(2.5);
    EXPECT_NEAR(X(f), 3, 1e-4f);  // the end of segment 0, not halfway along segment 1
    EXPECT_EQ(f->segmentIndex, 1);
    engine.Frame(2.5);
    EXPECT_NEAR(X(f), 6, 1e-4f);
    EXPECT_EQ(f->segmentIndex, 2);
}

// Builds a snake on a given path. Sections are copies of a template that carries a follower, so
// the template has to be registered before the scene that names it is loaded.
class SnakeBody : public gametest::GameTest {
protected:
    void Load(const Points& points) {
        ASSERT_NE(engine.LoadTemplateFromText(
                      "Section", R"({"name": "Section", "components": [{"type": "PathFollower"}]})", "Section.json"),
                  nullptr);
        nlohmann::json pts = nlohmann::json::array();
        // Points are written as [x, y] pairs, the form in which the scene text gives a path's
        // points.
        for (Vec2 p : points) pts.push_back({p.x, p.y});
        LoadAndStart("Snake", R"({"objects": [
            {"name": "Path", "components": [{"type": "PathCreator", "path": {"points": )" +
                                  pts.dump() + R"(}}]},
            {"name": "Snake", "components": [{"type": "Snake", "sectionPrefab": {"template": "Section"},
                                              "creator": {"path": "Path", "type": "PathCreator"}}]}]})");
        snake = engine.Find("Snake")->GetComponent<game::Snake>();
    }
    game::Snake* snake = nullptr;
};

TEST_F(SnakeBody, OneSectionPerPointTurnedAlongThePath) {
    // Up from (0, 0) to (0, 3), then right to (3.5, 3).
    Load({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3.5f, 3}});
    // The path is 3 + 3.5 = 6.5 units long and sections are 1 unit apart, so points fall at
    // distances 0 to 6 and the last half unit stays bare. Both checks are ASSERTs because the loop
    // below indexes up to 6.
    ASSERT_EQ(snake->spacedPoints.size(), 7u);
    ASSERT_EQ(snake->sections.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const engine::Transform& t = snake->sections[i]->transform();
        EXPECT_NEAR(glm::length(Vec2(t.position()) - snake->spacedPoints[i]), 0, 1e-5f);
        EXPECT_TRUE(snake->sections[i]->activeSelf());
    }
    // Rotation is in degrees, counted from facing right: the first section looks up the vertical
    // part and the last lies on the horizontal part.
    EXPECT_NEAR(snake->sections[0]->transform().rotation(), 90, 1e-3f);
    EXPECT_NEAR(snake->sections[6]->transform().rotation(), 0, 1e-3f);
}

TEST_F(SnakeBody, APathShorterThanTheSpacingMakesOneSectionFacingRight) {
    Load({{2, 1}, {2.1f, 1.2f}, {2.2f, 1.2f}, {2.3f, 1}});
    // The curve spans just 0.3 units, so the first anchor is its one spaced point. A lone point
    // has a zero direction, and the section must still get a definite rotation, 0, with no error
    // logged.
    ASSERT_EQ(snake->sections.size(), 1u);
    EXPECT_EQ(snake->sections[0]->transform().rotation(), 0);
    EXPECT_EQ(Vec2(snake->sections[0]->transform().position()), Vec2(2, 1));
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

}  // namespace

namespace {

// The snake scene's wiring: without a catalogue the letter is ب, whose path (from the paths
// template) replaces the scene's; each follower starts where its own section lies and waits on
// the section ahead, and a turn makes every follower wait on the one behind instead.
class SnakeScene : public gametest::GameTest {
protected:
    void SetUp() override {
        // Both templates are registered before the scene is loaded, as the scene refers to them by
        // name.
        ASSERT_NE(engine.LoadTemplateFromText("Section", R"({"name": "Section", "components": [
            {"type": "SpriteRenderer"}, {"type": "PathFollower"}]})",
                                              "Section.json"),
                  nullptr);
        ASSERT_NE(engine.LoadTemplateFromText("Paths", R"({"name": "Paths", "children": [
            {"name": "baa", "position": [0, -1, 0], "scale": [2, 2, 1], "components": [{"type": "PathCreator",
             "path": {"points": [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0], [5, 0], [6.5, 0]]}}]}]})",
                                              "Paths.json"),
                  nullptr);
        // The scene's own path has all four points at (9, 9). Had it been kept, the sections would
        // lie there, so the positions checked later prove that the letter's path took over.
        LoadAndStart("SnakeScene", R"({"objects": [
            {"name": "Path", "components": [{"type": "PathCreator", "path": {"points": [[9, 9], [9, 9], [9, 9], [9, 9]]}},
                                            {"type": "SpriteRenderer"}]},
            {"name": "Snake", "components": [{"type": "Snake", "sectionPrefab": {"template": "Section"},
                                              "creator": {"path": "Path", "type": "PathCreator"}}]},
            {"name": "Game", "components": [{"type": "SnakeGame", "snake": {"path": "Snake", "type": "Snake"},
                                             "creator": {"path": "Path", "type": "PathCreator"},
                                             "letterPaths": {"template": "Paths"}}]}]})");
        Frames(1);
        snake = engine.Find("Snake")->GetComponent<game::Snake>();
        game = engine.Find("Game")->GetComponent<game::SnakeGame>();
    }
    game::PathFollower* FollowerOf(size_t i) { return snake->sections[i]->GetComponent<game::PathFollower>(); }
    game::Snake* snake = nullptr;
    game::SnakeGame* game = nullptr;
};

TEST_F(SnakeScene, FollowersStartOnTheirOwnPointsAndTurnToWaitOnTheSectionBehind) {
    ASSERT_TRUE(game->wired);
    EXPECT_EQ(game->letter, "baa");
    EXPECT_EQ(engine.Find("Path")->transform().localScale, engine::Vec3(2, 2, 1));  // placed as the letter's path
    // The spacing is measured in the path's own units, before its scale: at twice the size, 13
    // units would have given 14 sections.
    ASSERT_EQ(snake->sections.size(), 7u);                                          // 6.5 units: points 0 .. 6
    const auto places = engine.Find("Path")->GetComponent<game::PathCreator>()->path.LocateEvenlySpacedPoints(1);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Two frames on, each is still by its own point (a follower started at the first anchor
        // would have jumped there), in its segment or just past its end.
        game::PathFollower* f = FollowerOf(i);
        EXPECT_LT(glm::length(Vec2(f->transform().position()) - snake->spacedPoints[i]), 0.3f);
        EXPECT_GE(f->segmentIndex, places[i].segment);
        EXPECT_LE(f->segmentIndex, places[i].segment + 1);
        EXPECT_TRUE(f->forward);
        // The head is the last section, index 6, and has nobody to wait for. Each of the others
        // waits for the next higher index.
        EXPECT_EQ(f->prevSection.Get(), i + 1 < 7 ? &snake->sections[i + 1]->transform() : nullptr);
    }
    EXPECT_EQ(FollowerOf(4)->segmentIndex, 1);  // 4 units along lies in the second segment

    game->TurnAround();
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(FollowerOf(i)->forward);
        // After the turn the old tail, index 0, leads and waits for nobody. The links have to be
        // reversed together with the direction, or each follower would be held up by the one
        // trailing it.
        EXPECT_EQ(FollowerOf(i)->prevSection.Get(), i > 0 ? &snake->sections[i - 1]->transform() : nullptr);
    }
    // The snake goes on sliding the other way without bunching up.
    Frames(120);
    for (size_t i = 1; i < 7; ++i)
        EXPECT_GT(glm::length(Vec2(snake->sections[i]->transform().position()) -
                              Vec2(snake->sections[i - 1]->transform().position())),
                  game::PathFollower::kWaitDistance)
            << i;
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

}  // namespace
