// Rigidbody2D: poses written back to transforms, fields both ways, attachment of colliders.
#include "PhysicsSceneFixture.h"

namespace engine::test {
namespace {

TEST_F(PhysicsScene, DynamicBodyFallsAndItsTransformAndVelocityFollow) {
    Rigidbody2D* ball = Ball("Ball", {0, 10}, 0.5f);
    Frames(50);  // one second
    const Vec3 p = ball->transform().localPosition;
    // The exact drop after one second is 4.905, down to 5.095. Updating velocity before position
    // in steps of 0.02 would land about 0.1 lower, which the tolerance allows for.
    EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(ball->velocity.y, -9.81f, 0.05f);
    EXPECT_EQ(system().stepCount(), 50);
    // Queries see it where the transform says.
    EXPECT_EQ(Physics2D::OverlapPoint({0, p.y})->object().name, "Ball");

    // A script teleports it and sets its velocity; physics carries on from there.
    ball->transform().localPosition = {5, 20, 0};
    ball->velocity = {1, 0};
    Frames(1);
    // One frame of 0.02 seconds at velocity 1 moves x from 5 to 5.02.
    EXPECT_NEAR(ball->transform().localPosition.x, 5.02f, 1e-3f);
    EXPECT_LT(ball->transform().localPosition.y, 20);

    ball->gravityScale = 0;
    ball->velocity = {0, 0};
    Frames(1);
    // Sampled after a frame in which gravity and velocity were already zero, so the next ten
    // frames must leave it unchanged.
    const float y = ball->transform().localPosition.y;
    Frames(10);
    EXPECT_FLOAT_EQ(ball->transform().localPosition.y, y);

    ball->bodyType = BodyType::Kinematic;
    ball->gravityScale = 1;
    ball->velocity = {0, 2};
    // Half a second at velocity 2 is a rise of 1.
    Frames(25);
    EXPECT_NEAR(ball->transform().localPosition.y, y + 1, 1e-3f);  // velocity only, no gravity

    // The velocity of 2 is not reset here; a body that still moved would rise another 0.4 in the
    // ten frames.
    ball->bodyType = BodyType::Static;
    Frames(10);
    EXPECT_NEAR(ball->transform().localPosition.y, y + 1, 1e-3f);
}

TEST_F(PhysicsScene, CollidersAttachToTheNearestBodyAndMoveWithIt) {
    Rigidbody2D* cart = Make("Cart", {0, 0})->AddComponent<Rigidbody2D>();
    cart->gravityScale = 0;
    cart->velocity = {5, 0};
    Collider2D* wheelCollider = Circle("Wheel", {1, 0}, 0.25f, &cart->object());
    // The wheel has no body of its own, so the search goes up to its parent, and it must succeed
    // before any frame has run.
    EXPECT_EQ(wheelCollider->attachedRigidbody(), cart);
    Frames(50);
    EXPECT_NEAR(cart->transform().localPosition.x, 5, 1e-3f);
    // The cart travelled 5 and the wheel sits 1 ahead of it, so its centre is now at 6.
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), wheelCollider);
    EXPECT_FALSE(Physics2D::OverlapPoint({1, 0}));
    // A zero direction turns the ray into a point test.
    EXPECT_EQ(Physics2D::Raycast({6, 0}, {0, 0}).rigidbody(), cart);

    // Without its body the collider is static again, where it stands.
    cart->SetEnabled(false);
    EXPECT_EQ(wheelCollider->attachedRigidbody(), nullptr);
    Frames(10);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), wheelCollider);
    // A body added later takes the collider over.
    cart->SetEnabled(true);
    Frames(10);
    EXPECT_EQ(wheelCollider->attachedRigidbody(), cart);
    // Ten frames at velocity 5 carry the wheel on by 1, to 7; with a radius of 0.25 it no longer
    // covers 6.
    EXPECT_FALSE(Physics2D::OverlapPoint({6, 0}));
}

TEST_F(PhysicsScene, ForcesMovesAndTheLayerMatrix) {
    Box("Ground", {0, 0}, {40, 1});
    Rigidbody2D* pushed = Ball("Pushed", {0, 5}, 0.5f);
    pushed->gravityScale = 0;
    pushed->mass = 2;
    // The force is applied anew before each frame. Each one adds 4 / 2 * 0.02 = 0.04 to the
    // velocity, which makes 2 after fifty.
    for (int i = 0; i < 50; ++i) {
        pushed->AddForce({4, 0});
        Frames(1);
    }
    EXPECT_NEAR(pushed->velocity.x, 2, 1e-2f);  // 4 N on 2 kg for a second

    Rigidbody2D* lift = Ball("Lift", {-5, 5}, 0.5f);
    lift->bodyType = BodyType::Kinematic;
    Frames(1);
    lift->MovePosition({-5, 6});
    Frames(1);
    EXPECT_NEAR(lift->transform().localPosition.y, 6, 1e-4f);

    Rigidbody2D* ghost = Ball("Ghost", {5, 3}, 0.5f);
    ghost->object().layer = 8;
    Rigidbody2D* rock = Ball("Rock", {10, 3}, 0.5f);
    Physics2D::IgnoreLayerCollision(0, 8);
    // Set as (0, 8) and read as (8, 0): the pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 0));
    // Two seconds of free fall cover about 19.6, far more than the ghost needs to pass -5. The
    // rock stops at 1: the ground's top at 0.5 plus its own radius of 0.5.
    Frames(100);
    EXPECT_LT(ghost->transform().localPosition.y, -5);         // fell through the ground
    EXPECT_NEAR(rock->transform().localPosition.y, 1, 0.05f);  // rests on it
}

TEST_F(PhysicsScene, CopiesGetTheirOwnBodies) {
    Rigidbody2D* original = Ball("Ball", {0, 0}, 0.5f);
    original->gravityScale = 0;
    Object* copy = engine.Instantiate(original->object(), Vec3{3, 0, 0}, 0);
    auto* copyBody = copy->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(copyBody);
    copyBody->velocity = {0, 1};
    Frames(50);
    // Velocity 1 for one second gives 1, which holds only if the copy also took over the gravity
    // scale of 0.
    EXPECT_NEAR(copy->transform().localPosition.y, 1, 1e-3f);
    EXPECT_NEAR(original->transform().localPosition.y, 0, 1e-6f);
    // Compared with the copy's own name, so the check does not depend on how copies are named.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 1})->object().name, copy->name);
    EXPECT_EQ(system().world().bodyCount(), 2u);
    engine.Destroy(copy);
    Frames(1);
    EXPECT_EQ(system().world().bodyCount(), 1u);
    EXPECT_FALSE(Physics2D::OverlapPoint({3, 1}));
}

}  // namespace
}  // namespace engine::test
