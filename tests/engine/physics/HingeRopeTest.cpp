// Hinge joints: a rope of linked circle bodies under a static hook.
#include <cmath>
#include <glm/geometric.hpp>

#include "PhysicsSceneFixture.h"

namespace engine::test {
namespace {

constexpr int kLinks = 10;
constexpr float kSpacing = 0.5f;

struct Rope : PhysicsScene {
    std::vector<Rigidbody2D*> links;
    std::vector<HingeJoint2D*> joints;

    // Hook at (0, 0); link i hangs at (0, -(i + 1) * spacing), hinged half a spacing above it.
    void Build() {
        Rigidbody2D* previous = Make("Hook", {0, 0})->AddComponent<Rigidbody2D>();
        previous->bodyType = BodyType::Static;
        for (int i = 0; i < kLinks; ++i) {
            Rigidbody2D* link = Ball("Link" + std::to_string(i), {0, -(i + 1) * kSpacing}, 0.2f);
            auto* hinge = link->object().AddComponent<HingeJoint2D>();
            hinge->connectedBody = previous;
            hinge->anchor = {0, kSpacing / 2};
            links.push_back(link);
            joints.push_back(hinge);
            previous = link;
        }
    }
    Vec2 At(int i) const {
        const Vec3 p = links[size_t(i)]->transform().localPosition;
        return {p.x, p.y};
    }
};

TEST_F(Rope, StaysConnectedAndItsLowerPartFallsWhenALinkIsDestroyed) {
    Build();
    links.back()->velocity = {3, 0};  // a swing, so the joints have work to do
    Frames(1);
    // Auto-configured: the connected anchor is where this link's anchor was, in the parent's frame.
    EXPECT_NEAR(joints[0]->connectedAnchor.y, -kSpacing / 2, 1e-5f);
    EXPECT_NEAR(joints[3]->connectedAnchor.y, -kSpacing / 2, 1e-5f);
    for (int step = 0; step < 300; ++step) {
        Frames(1);
        for (int i = 0; i < kLinks; ++i) {
            ASSERT_TRUE(joints[size_t(i)]->isConnected());
            const Vec2 up = i == 0 ? Vec2{0, 0} : At(i - 1);
            ASSERT_NEAR(glm::length(At(i) - up), kSpacing, 0.02f) << "link " << i << " at step " << step;
        }
    }

    // Cut the rope at link 4: links 5..9 fall free, 0..3 still hang from the hook.
    const Vec2 before = At(7);
    engine.Destroy(&links[4]->object());
    Frames(1);
    EXPECT_FALSE(joints[5]->isConnected());
    Frames(50);
    EXPECT_FALSE(joints[5]->isConnected());  // it does not pin itself to the world instead
    EXPECT_LT(At(7).y, before.y - 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(joints[size_t(i)]->isConnected());
        EXPECT_LE(glm::length(At(i)), (i + 1) * kSpacing + 0.05f) << "link " << i;
    }
    // The falling part is still one piece.
    for (int i = 6; i < kLinks; ++i) EXPECT_NEAR(glm::length(At(i) - At(i - 1)), kSpacing, 0.02f);
}

TEST_F(PhysicsScene, HingeWithoutConnectedBodyPinsToTheWorld) {
    Rigidbody2D* bob = Ball("Bob", {2, 0}, 0.2f);
    auto* hinge = bob->object().AddComponent<HingeJoint2D>();
    hinge->anchor = {-2, 0};
    Frames(100);
    EXPECT_NEAR(hinge->connectedAnchor.x, 0, 1e-5f);  // the world point it was pinned at
    EXPECT_NEAR(glm::length(Vec2(bob->transform().localPosition)), 2, 0.02f);
    EXPECT_LT(bob->transform().localPosition.y, -0.5f);

    auto* lonely = Make("Lonely", {5, 5})->AddComponent<HingeJoint2D>();
    Frames(2);
    EXPECT_FALSE(lonely->isConnected());
    EXPECT_TRUE(Log::Contains("Lonely (HingeJoint2D): needs a Rigidbody2D", LogLevel::Warning));
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 1u);  // said once
}

}  // namespace
}  // namespace engine::test
