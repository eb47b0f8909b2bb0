// World bounds of colliders: what a spawn line or a drop zone reads off a collider placed in a
// scene, under its object's position, rotation and scale (and a parent's).
#include "PhysicsSceneFixture.h"

namespace engine::test {
namespace {

void ExpectBounds(const Bounds& b, Vec2 min, Vec2 max) {
    EXPECT_NEAR(b.min.x, min.x, 1e-4f);
    EXPECT_NEAR(b.min.y, min.y, 1e-4f);
    EXPECT_NEAR(b.max.x, max.x, 1e-4f);
    EXPECT_NEAR(b.max.y, max.y, 1e-4f);
}

TEST_F(PhysicsScene, BoundsOfABoxFollowItsOffsetScaleRotationAndParent) {
    BoxCollider2D* box = Box("Area", {2, 1}, {4, 2});
    box->offset = {1, 0};
    ExpectBounds(box->bounds(), {1, 0}, {5, 2});
    EXPECT_NEAR(box->bounds().center().x, 3, 1e-4f);
    EXPECT_NEAR(box->bounds().size().x, 4, 1e-4f);
    EXPECT_NEAR(box->bounds().size().y, 2, 1e-4f);
    EXPECT_NEAR(box->bounds().extents().y, 1, 1e-4f);

    // Scale stretches the box and its offset; a quarter turn swaps width and height.
    box->transform().localScale = {2, 3, 1};
    ExpectBounds(box->bounds(), {0, -2}, {8, 4});
    box->transform().localRotation = 90;
    // Offset (2, 0) turned is (0, 2); the 8 x 6 box turned is 6 x 8.
    ExpectBounds(box->bounds(), {-1, -1}, {5, 7});

    // A moved parent carries it along, without a frame in between.
    Object* parent = Make("Parent", {10, -10});
    BoxCollider2D* child = Box("Child", {1, 1}, {2, 2}, parent);
    parent->transform().localScale = {0.5f, 0.5f, 1};
    ExpectBounds(child->bounds(), {10, -10}, {11, -9});
    parent->transform().localPosition = {20, 0, 0};
    ExpectBounds(child->bounds(), {20, 0}, {21, 1});
}

TEST_F(PhysicsScene, BoundsOfACircleGrowWithItsLargerScaleAndOfAPolygonWithItsPoints) {
    CircleCollider2D* circle = Circle("Ball", {1, 2}, 0.5f);
    ExpectBounds(circle->bounds(), {0.5f, 1.5f}, {1.5f, 2.5f});
    circle->transform().localScale = {3, 2, 1};
    ExpectBounds(circle->bounds(), {-0.5f, 0.5f}, {2.5f, 3.5f});

    // A concave L, split into convex pieces: the bounds cover every piece.
    Object* o = Make("L", {0, 0});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}});
    ExpectBounds(poly->bounds(), {0, 0}, {3, 2});
    o->transform().localPosition = {-1, 1, 0};
    o->transform().localScale = {2, -1, 1};  // mirrored in y
    ExpectBounds(poly->bounds(), {-1, -1}, {5, 1});
    o->transform().localScale = {1, 1, 1};
    o->transform().localRotation = 180;
    ExpectBounds(poly->bounds(), {-4, -1}, {-1, 1});
}

TEST_F(PhysicsScene, BoundsOfABodysColliderFollowTheBodyAndAColliderWithoutShapeIsAPoint) {
    Rigidbody2D* ball = Ball("Falling", {0, 10}, 1);
    Frames(25);  // half a second of fall
    const Bounds b = ball->object().GetComponent<CircleCollider2D>()->bounds();
    const Vec3 at = ball->transform().position();
    EXPECT_LT(at.y, 9);
    ExpectBounds(b, {at.x - 1, at.y - 1}, {at.x + 1, at.y + 1});

    BoxCollider2D* off = Box("Off", {4, 5}, {2, 2});
    off->SetEnabled(false);
    ExpectBounds(off->bounds(), {4, 5}, {4, 5});
    off->SetEnabled(true);
    off->object().SetActive(false);
    EXPECT_EQ(off->bounds().size(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine::test
