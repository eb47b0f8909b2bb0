#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 50;

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    ColliderId Box(Vec2 pos, Vec2 size, BodyType type = BodyType::Static, int layer = 0, float angle = 0) {
        BodyDef bd;
        bd.type = type;
        bd.position = pos;
        bd.rotation = angle;
        ColliderDef cd;
        cd.kind = ShapeKind::Box;
        cd.size = size;
        cd.layer = layer;
        return world.CreateCollider(world.CreateBody(bd), cd);
    }
    ColliderId Circle(Vec2 pos, float radius, BodyType type = BodyType::Static, bool trigger = false) {
        BodyDef bd;
        bd.type = type;
        bd.position = pos;
        ColliderDef cd;
        cd.kind = ShapeKind::Circle;
        cd.radius = radius;
        cd.isTrigger = trigger;
        return world.CreateCollider(world.CreateBody(bd), cd);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }

    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, BodiesFallByGravityScaleAndStopWhenMadeStatic) {
    const ColliderId normal = Circle({0, 0}, 0.5f, BodyType::Dynamic);
    const ColliderId floating = Circle({5, 0}, 0.5f, BodyType::Dynamic);
    const ColliderId kinematic = Circle({10, 0}, 0.5f, BodyType::Kinematic);
    const BodyId a = world.GetColliderBody(normal), b = world.GetColliderBody(floating),
                 k = world.GetColliderBody(kinematic);
    world.SetGravityScale(b, 0);
    world.SetVelocity(k, {1, 0});
    Steps(50);
    EXPECT_NEAR(world.GetPosition(a).y, -0.5f * 9.81f, 0.15f);  // one second of free fall
    EXPECT_FLOAT_EQ(world.GetPosition(b).y, 0);
    EXPECT_NEAR(world.GetPosition(k).x, 11, 1e-4f);  // kinematic: velocity only, no gravity
    EXPECT_FLOAT_EQ(world.GetPosition(k).y, 0);

    world.SetBodyType(a, BodyType::Static);
    const Vec2 frozen = world.GetPosition(a);
    Steps(10);
    EXPECT_EQ(world.GetPosition(a), frozen);
    EXPECT_EQ(world.GetBodyType(a), BodyType::Static);
    world.SetBodyType(a, BodyType::Dynamic);
    Steps(10);
    EXPECT_LT(world.GetPosition(a).y, frozen.y);
}

TEST_F(PhysicsWorldTest, MassIsWhatWasSetWhateverTheShapes) {
    BodyDef bd;
    bd.mass = 3;
    const BodyId body = world.CreateBody(bd);
    EXPECT_FLOAT_EQ(world.GetMass(body), 3);
    ColliderDef big;
    big.kind = ShapeKind::Box;
    big.size = {4, 4};
    world.CreateCollider(body, big);
    EXPECT_FLOAT_EQ(world.GetMass(body), 3);
    world.SetMass(body, 0.5f);
    EXPECT_FLOAT_EQ(world.GetMass(body), 0.5f);
    // A force of 1 N on 0.5 kg for one second, without gravity: 2 m/s.
    world.SetGravityScale(body, 0);
    for (int i = 0; i < 50; ++i) {
        world.AddForce(body, {1, 0});
        world.Step(kDt);
    }
    EXPECT_NEAR(world.GetVelocity(body).x, 2, 1e-3f);
    world.SetMass(body, -1);
    EXPECT_GT(world.GetMass(body), 0);
    EXPECT_TRUE(Log::Contains("not positive", LogLevel::Warning));
}

TEST_F(PhysicsWorldTest, MovePositionArrivesInOneStepAndKeepsTheVelocity) {
    const BodyId k = world.GetColliderBody(Circle({0, 0}, 0.5f, BodyType::Kinematic));
    const BodyId s = world.GetColliderBody(Circle({0, 5}, 0.5f, BodyType::Static));
    world.MovePosition(s, {3, 5});
    EXPECT_EQ(world.GetPosition(s), Vec2(3, 5));  // static: teleported at once
    // A short move goes by velocity, a long one (beyond what a step may travel) by teleport.
    for (Vec2 target : {Vec2{0.5f, 1}, Vec2{10, -20}}) {
        world.MovePosition(k, target);
        world.Step(kDt);
        EXPECT_NEAR(world.GetPosition(k).x, target.x, 1e-4f);
        EXPECT_NEAR(world.GetPosition(k).y, target.y, 1e-4f);
        EXPECT_EQ(world.GetVelocity(k), Vec2(0, 0));
        world.Step(kDt);
        EXPECT_NEAR(world.GetPosition(k).x, target.x, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, PointQueriesConfirmShapesAndKeepCreationOrder) {
    const ColliderId big = Box({0, 0}, {4, 4});
    const ColliderId rotated = Box({0, 0}, {4, 0.2f}, BodyType::Static, 0, 45);
    const ColliderId round = Circle({1, 1}, 0.5f);
    const ColliderId dynamic = Circle({1, 1}, 0.2f, BodyType::Dynamic);

    EXPECT_EQ(world.OverlapPointAll({1, 1}), (std::vector<ColliderId>{big, rotated, round, dynamic}));
    EXPECT_EQ(world.OverlapPoint({1, 1}), big);
    // Inside the circle's box but outside the circle: the shape decides, not the bounds.
    EXPECT_EQ(world.OverlapPointAll({1.45f, 1.45f}), (std::vector<ColliderId>{big}));
    // Along the rotated bar, beyond the big box.
    EXPECT_EQ(world.OverlapPointAll({-1.35f, -1.35f}), (std::vector<ColliderId>{big, rotated}));
    EXPECT_EQ(world.OverlapPointAll({1.9f, -1.9f}), (std::vector<ColliderId>{big}));
    EXPECT_FALSE(world.OverlapPoint({3, 3}));

    // The order is creation order even after the first one is rebuilt.
    ColliderDef smaller;
    smaller.size = {3, 3};
    world.SetColliderShape(big, smaller);
    EXPECT_EQ(world.OverlapPoint({1, 1}), big);
    world.SetColliderEnabled(big, false);
    EXPECT_EQ(world.OverlapPoint({1, 1}), rotated);
    world.SetColliderEnabled(big, true);
    EXPECT_EQ(world.OverlapPoint({1, 1}), big);
}

TEST_F(PhysicsWorldTest, PointQueriesFollowMasksLayersAndMovedBodies) {
    const ColliderId plain = Box({0, 0}, {1, 1});
    const ColliderId ignored = Box({0, 0}, {1, 1}, BodyType::Static, kIgnoreRaycastLayer);
    const ColliderId layer5 = Box({0, 0}, {1, 1}, BodyType::Static, 5);

    EXPECT_EQ(world.OverlapPointAll({0, 0}), (std::vector<ColliderId>{plain, layer5}));
    EXPECT_EQ(world.OverlapPointAll({0, 0}, 1u << 5), (std::vector<ColliderId>{layer5}));
    EXPECT_EQ(world.OverlapPointAll({0, 0}, kAllLayers), (std::vector<ColliderId>{plain, ignored, layer5}));
    world.SetColliderLayer(layer5, kIgnoreRaycastLayer);
    EXPECT_EQ(world.OverlapPointAll({0, 0}), (std::vector<ColliderId>{plain}));

    world.SetPose(world.GetColliderBody(plain), {10, 0}, 0);
    EXPECT_FALSE(world.OverlapPoint({0, 0}));
    EXPECT_EQ(world.OverlapPoint({10.4f, 0.4f}), plain);

    world.DestroyCollider(plain);
    EXPECT_FALSE(world.IsValid(plain));
    EXPECT_FALSE(world.OverlapPoint({10, 0}));
}

TEST_F(PhysicsWorldTest, ConcavePolygonIsHitOnlyWhereItIsSolid) {
    ColliderDef cd;
    cd.kind = ShapeKind::Polygon;
    cd.offset = {10, 0};
    cd.paths = {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},  // an L
                {{5, 0}, {6, 0}, {6, 1}}};                         // a separate triangle
    const ColliderId poly = world.CreateCollider(world.CreateBody({.type = BodyType::Static}), cd);
    EXPECT_GE(world.PieceCount(poly), 3);
    EXPECT_EQ(world.OverlapPoint({12.5f, 0.5f}), poly);
    EXPECT_EQ(world.OverlapPoint({10.5f, 2.5f}), poly);
    EXPECT_EQ(world.OverlapPoint({15.8f, 0.5f}), poly);
    EXPECT_FALSE(world.OverlapPoint({12, 2}));                   // in the notch
    EXPECT_FALSE(world.OverlapPoint({15.2f, 0.8f}));             // beside the triangle
    EXPECT_EQ(world.OverlapPointAll({10.5f, 0.5f}).size(), 1u);  // several pieces, one collider
}

TEST_F(PhysicsWorldTest, DegenerateShapesAreLoggedAndLeftEmpty) {
    const BodyId body = world.CreateBody();  // dynamic: mass from a flat shape would assert
    struct Case {
        const char* name;
        ColliderDef def;
        const char* mentions;
    } cases[] = {
        {"flat box", {.kind = ShapeKind::Box, .size = {0, 1}, .label = "flat"}, "flat: box size"},
        {"zero circle", {.kind = ShapeKind::Circle, .radius = 0, .label = "dot"}, "circle radius"},
        {"two-point path", {.kind = ShapeKind::Polygon, .paths = {{{0, 0}, {1, 0}}}, .label = "line"}, "path 0"},
        {"no paths", {.kind = ShapeKind::Polygon, .label = "none"}, "no paths"},
        {"sliver",
         {.kind = ShapeKind::Polygon, .paths = {{{0, 0}, {1, 0}, {0.5f, 1e-6f}}}, .label = "sliver"},
         "too thin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        const ColliderId id = world.CreateCollider(body, c.def);
        EXPECT_TRUE(world.IsValid(id));
        EXPECT_EQ(world.PieceCount(id), 0);
        EXPECT_TRUE(Log::Contains(c.mentions, LogLevel::Warning));
    }
    Steps(5);
    EXPECT_GT(world.GetMass(body), 0);
}

TEST_F(PhysicsWorldTest, BoxCastStopsWhereTheSkinsMeet) {
    // A unit box at the origin; cast a unit box at it from the left across a gap.
    const ColliderId target = Box({0, 0}, {1, 1});
    const float skin = world.contactOffset();
    for (float gap : {0.05f, 0.5f, 2.0f, 7.25f}) {
        SCOPED_TRACE(gap);
        const auto hit = world.BoxCast({-1 - gap, 0.2f}, {1, 1}, 0, {1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, target);
        EXPECT_NEAR(hit->distance, gap - 2 * skin, 1e-4f);
        EXPECT_NEAR(hit->fraction, hit->distance / 20, 1e-6f);
        EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
        EXPECT_NEAR(hit->point.x, -0.5f - skin, 1e-3f);
        EXPECT_NEAR(hit->centroid.x, -1 - gap + hit->distance, 1e-5f);
    }
    // A circle has no skin of its own: only the caster's shows.
    Circle({0, 10}, 0.5f);
    const auto round = world.BoxCast({0, 8}, {1, 1}, 0, {0, 1}, 5);
    ASSERT_TRUE(round);
    EXPECT_NEAR(round->distance, 1 - skin, 1e-3f);
}

TEST_F(PhysicsWorldTest, BoxCastPicksTheNearestAndHonoursMaskAndRange) {
    const ColliderId far = Box({6, 0}, {1, 1});
    const ColliderId near = Box({3, 0}, {1, 1});
    const ColliderId hidden = Box({1.5f, 0}, {0.5f, 0.5f}, BodyType::Static, kIgnoreRaycastLayer);
    const ColliderId rotated = Box({0, 5}, {1, 1}, BodyType::Static, 0, 45);

    auto hit = world.BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_NEAR(hit->distance, 2 - 0.02f, 1e-4f);
    hit = world.BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 10, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, hidden);
    EXPECT_FALSE(world.BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 10, 1u << 7));  // nothing on layer 7
    EXPECT_FALSE(world.BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 1.5f));         // stops short of the near box
    EXPECT_FALSE(world.BoxCast({0, 0}, {1, 1}, 0, {-1, 0}, 50));          // nothing behind
    // A diamond's corner meets the cast box's flat top, then the cast diamond's corner.
    hit = world.BoxCast({0, 2}, {1, 1}, 0, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, rotated);
    EXPECT_NEAR(hit->distance, 5 - std::sqrt(0.5f) - 0.5f - 2 - 0.02f, 2e-3f);
    hit = world.BoxCast({0, 2}, {1, 1}, 45, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, rotated);
    EXPECT_NEAR(hit->distance, 5 - 2 * std::sqrt(0.5f) - 2 - 0.02f, 2e-3f);
    (void)far;
}

TEST_F(PhysicsWorldTest, BoxCastStartingInContactHitsAtZero) {
    const ColliderId target = Box({0, 0}, {1, 1});
    for (Vec2 start : {Vec2{0.3f, 0}, Vec2{-1.015f, 0}, Vec2{-1.021f, 0}}) {
        SCOPED_TRACE(start.x);
        const auto hit = world.BoxCast(start, {1, 1}, 0, {-1, 0}, 5);  // even moving away
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, target);
        EXPECT_EQ(hit->distance, 0);
    }
    EXPECT_FALSE(world.BoxCast({-1.05f, 0}, {1, 1}, 0, {-1, 0}, 5));
    // No direction: an overlap test.
    EXPECT_TRUE(world.BoxCast({0.9f, 0}, {1, 1}, 0, {0, 0}, 5));
    EXPECT_FALSE(world.BoxCast({3, 0}, {1, 1}, 0, {0, 0}, 5));
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestAndStartsInside) {
    const ColliderId a = Box({5, 0}, {1, 1});
    Box({8, 0}, {1, 1});
    auto hit = world.Raycast({0, 0}, {2, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, a);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-5f);
    hit = world.Raycast({5, 0}, {0, 0}, 0);  // zero direction: a point test
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, a);
    EXPECT_EQ(hit->distance, 0);
    EXPECT_FALSE(world.Raycast({0, 0}, {0, 0}, 0));
    EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 4));
}

TEST_F(PhysicsWorldTest, LayerMatrixDecidesWhatCollides) {
    Box({0, 0}, {20, 1});  // ground, layer 0
    BodyDef bd;
    bd.position = {0, 2};
    const BodyId body = world.CreateBody(bd);
    ColliderDef cd;
    cd.layer = 8;
    const ColliderId falling = world.CreateCollider(body, cd);
    world.SetLayerCollision(0, 8, false);
    EXPECT_FALSE(world.GetLayerCollision(8, 0));
    EXPECT_TRUE(world.GetLayerCollision(8, 8));
    Steps(50);
    EXPECT_LT(world.GetPosition(body).y, -1);  // fell through

    world.SetLayerCollision(0, 8, true);
    world.SetPose(body, {0, 2}, 0);
    world.SetVelocity(body, {0, 0});
    Steps(100);
    EXPECT_NEAR(world.GetPosition(body).y, 1.0f, 0.03f);  // resting on the ground

    // Turning it off again drops a body already in contact.
    world.SetLayerCollision(8, 0, false);
    Steps(50);
    EXPECT_LT(world.GetPosition(body).y, 0);
    world.SetLayerCollision(40, 0, false);
    EXPECT_TRUE(Log::Contains("out of 0..31", LogLevel::Error));
    (void)falling;
}

TEST_F(PhysicsWorldTest, TriggerBeginContactsAreReportedOnceAfterTheStep) {
    const ColliderId sensor = Box({0, 0}, {2, 0.5f});
    world.SetColliderTrigger(sensor, true);
    const ColliderId ball = Circle({0, 2}, 0.25f, BodyType::Dynamic);
    const ColliderId solidBall = Circle({5, 2}, 0.25f, BodyType::Dynamic);
    Box({5, 0}, {2, 0.5f});  // a solid ground for the other ball: no trigger report
    int begins = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step(kDt);
        for (const TriggerContact& c : world.TriggerContacts()) {
            ++begins;
            EXPECT_TRUE((c.a == sensor && c.b == ball) || (c.a == ball && c.b == sensor));
            // Changing the world here is safe: the step is over.
            world.CreateBody();
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_LT(world.GetPosition(world.GetColliderBody(ball)).y, -2);  // fell through the sensor
    EXPECT_GT(world.GetPosition(world.GetColliderBody(solidBall)).y, 0);
}

TEST_F(PhysicsWorldTest, TriggerPairsBeginOncePerColliderPair) {
    // A U-shaped trigger in three pieces; a resting ball touches two of them.
    ColliderDef u;
    u.kind = ShapeKind::Polygon;
    u.isTrigger = true;
    u.paths = {{{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {-1, 1}, {-1, 2}, {-2, 2}}};
    const ColliderId trigger = world.CreateCollider(world.CreateBody({.type = BodyType::Static}), u);
    ASSERT_GE(world.PieceCount(trigger), 2);
    BodyDef bd;
    bd.position = {-0.9f, 1.1f};  // in the inner corner, over two pieces
    bd.gravityScale = 0;
    const BodyId body = world.CreateBody(bd);
    const ColliderId ball = world.CreateCollider(body, {.kind = ShapeKind::Circle, .radius = 0.3f});
    auto begins = [&] {
        world.Step(kDt);
        return world.TriggerContacts().size();
    };
    EXPECT_EQ(begins(), 1u);
    EXPECT_EQ(begins(), 0u);
    // Rebuilding the trigger between steps while the ball stays inside: no new begin.
    u.paths[0].push_back({-2, 1.5f});
    world.SetColliderShape(trigger, u);
    EXPECT_EQ(begins(), 0u);
    // Off for a whole step, then on again: a new begin.
    world.SetColliderEnabled(ball, false);
    EXPECT_EQ(begins(), 0u);
    world.SetColliderEnabled(ball, true);
    EXPECT_EQ(begins(), 1u);
    // Leaving and coming back.
    world.SetPose(body, {10, 10}, 0);
    EXPECT_EQ(begins(), 0u);
    world.SetPose(body, {0, 0.5f}, 0);
    EXPECT_EQ(begins(), 1u);
}

TEST_F(PhysicsWorldTest, HingeKeepsAPendulumOnItsPivot) {
    const BodyId bob = world.GetColliderBody(Circle({2, 0}, 0.2f, BodyType::Dynamic));
    HingeDef hd;
    hd.body = bob;
    hd.anchor = {-2, 0};  // the pivot at the world origin, in the bob's frame
    const JointId hinge = world.CreateHinge(hd);
    ASSERT_TRUE(world.IsValid(hinge));
    EXPECT_NEAR(world.GetHingeConnectedAnchor(hinge).x, 0, 1e-6f);
    float lowest = 0;
    for (int i = 0; i < 300; ++i) {
        world.Step(kDt);
        const Vec2 p = world.GetPosition(bob);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2, 0.02f);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, -1.9f);  // it swung down

    // A given connected anchor is used as is.
    const BodyId other = world.GetColliderBody(Circle({10, 0}, 0.2f, BodyType::Dynamic));
    HingeDef fixed;
    fixed.body = other;
    fixed.autoConfigureConnectedAnchor = false;
    fixed.connectedAnchor = {10, 1};
    const JointId pinned = world.CreateHinge(fixed);
    EXPECT_EQ(world.GetHingeConnectedAnchor(pinned), Vec2(10, 1));
    Steps(50);
    EXPECT_NEAR(world.GetPosition(other).y, 1, 0.02f);  // pulled up to the anchor, then holds

    hd.connectedBody = bob;
    EXPECT_FALSE(world.CreateHinge(hd));
    EXPECT_TRUE(Log::Contains("connected to itself", LogLevel::Error));
}

TEST_F(PhysicsWorldTest, DestroyingABodyTakesItsCollidersAndJoints) {
    const ColliderId c = Circle({0, 0}, 0.5f, BodyType::Dynamic);
    const BodyId body = world.GetColliderBody(c);
    const BodyId other = world.GetColliderBody(Circle({1, 0}, 0.5f, BodyType::Dynamic));
    const JointId j = world.CreateHinge({.body = other, .connectedBody = body});
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(c));
    EXPECT_FALSE(world.IsValid(j));
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(world.colliderCount(), 1u);
    // Stale ids stay invalid when their slots are reused.
    const ColliderId fresh = Circle({0, 0}, 0.5f);
    EXPECT_EQ(fresh.index, c.index);
    EXPECT_FALSE(world.IsValid(c));
    EXPECT_EQ(world.OverlapPoint({0, 0}), fresh);
    world.DestroyJoint(j);  // no-op on a stale id
    Steps(5);
}

TEST_F(PhysicsWorldTest, UnlabelledCollidersAreNamedOnlyWhenTheyWarn) {
    std::vector<uint64_t> asked;
    world.SetColliderNamer([&](uint64_t userData) {
        asked.push_back(userData);
        return "piece " + std::to_string(userData);
    });
    const BodyId body = world.CreateBody({.type = BodyType::Static});
    world.CreateCollider(body, {.kind = ShapeKind::Circle, .radius = 1, .userData = 7});
    EXPECT_TRUE(asked.empty());
    world.CreateCollider(body, {.kind = ShapeKind::Circle, .radius = 0, .userData = 42});
    EXPECT_EQ(asked, std::vector<uint64_t>{42});
    EXPECT_TRUE(Log::Contains("piece 42: circle radius", LogLevel::Warning));
    world.CreateCollider(body, {.kind = ShapeKind::Circle, .radius = 0, .userData = 43, .label = "dot"});
    EXPECT_EQ(asked.size(), 1u);  // a label wins
    EXPECT_TRUE(Log::Contains("dot: circle radius", LogLevel::Warning));
    world.SetColliderNamer([](uint64_t) { return std::string(); });
    Log::Clear();
    world.CreateCollider(body, {.kind = ShapeKind::Circle, .radius = 0});
    EXPECT_TRUE(Log::Contains("collider: circle radius", LogLevel::Warning));
}

// Freed slots keep their storage; nothing else of the old record may show through.
TEST_F(PhysicsWorldTest, ReusedSlotsStartClean) {
    // A body destroyed with a move pending: the next body in its slot still moves.
    const BodyId first = world.CreateBody({.type = BodyType::Kinematic});
    world.MovePosition(first, {1, 0});
    const ColliderId gone = world.CreateCollider(first, {.kind = ShapeKind::Circle, .radius = 0.5f});
    world.DestroyBody(first);
    const BodyId second = world.CreateBody({.type = BodyType::Kinematic});
    ASSERT_EQ(second.index, first.index);
    world.MovePosition(second, {2, 0});
    Steps(1);
    EXPECT_NEAR(world.GetPosition(second).x, 2, 1e-4f);

    // The old body's colliders are not the new body's: destroying it leaves a collider that took
    // the old collider's slot on another body.
    const ColliderId other = Circle({5, 0}, 0.5f);
    ASSERT_EQ(other.index, gone.index);
    world.DestroyBody(second);
    EXPECT_TRUE(world.IsValid(other));
    EXPECT_EQ(world.OverlapPoint({5, 0}), other);

    // A collider destroyed while disabled: the next one in its slot is enabled, with pieces.
    world.SetColliderEnabled(other, false);
    world.DestroyCollider(other);
    const ColliderId next = Box({8, 0}, {1, 1});
    ASSERT_EQ(next.index, other.index);
    EXPECT_TRUE(world.IsColliderEnabled(next));
    EXPECT_EQ(world.PieceCount(next), 1);
    EXPECT_EQ(world.OverlapPoint({8, 0}), next);
}

TEST_F(PhysicsWorldTest, OrderKeyComesBeforeCreationOrder) {
    ColliderDef cd;
    cd.order = 5;
    const ColliderId late = world.CreateCollider(world.CreateBody({.type = BodyType::Static}), cd);
    cd.order = 2;
    const ColliderId early = world.CreateCollider(world.CreateBody({.type = BodyType::Static}), cd);
    const ColliderId unordered = Box({0, 0}, {1, 1});
    EXPECT_EQ(world.OverlapPointAll({0, 0}), (std::vector<ColliderId>{unordered, early, late}));
    EXPECT_TRUE(world.ColliderContains(late, {0.4f, 0.4f}));
    EXPECT_FALSE(world.ColliderContains(late, {0.6f, 0}));
}

}  // namespace
}  // namespace engine
