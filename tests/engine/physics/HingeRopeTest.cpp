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

// A long chain built the way a game rope is: the first link on the hook, every other link
// started at one spot and pulled into place by its hinge, a weight hanging from the last one.
// Over ten seconds of swinging it never stretches past a tenth of its length.
TEST_F(PhysicsScene, FortyLinkChainStaysWithinATenthOfItsLength) {
    struct Case {
        float spacing, headMass;
    };
    for (const Case c : {Case{0.3f, 1}, Case{0.3f, 5}, Case{1.1f, 1}, Case{1.1f, 5}}) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << ", head mass " << c.headMass);
        const Vec2 hookAt{0, 4};
        Rigidbody2D* hook = Make("Hook", hookAt)->AddComponent<Rigidbody2D>();
        hook->bodyType = BodyType::Static;
        std::vector<Rigidbody2D*> chain;
        Rigidbody2D* previous = hook;
        auto hang = [&](Rigidbody2D* body, float distance) {
            auto* hinge = body->object().AddComponent<HingeJoint2D>();
            hinge->autoConfigureConnectedAnchor = false;
            hinge->connectedBody = previous;
            hinge->connectedAnchor = {0, -distance};
            chain.push_back(body);
            previous = body;
        };
        constexpr int kChain = 40;
        for (int i = 0; i < kChain; ++i) {
            Rigidbody2D* link = Ball("Link" + std::to_string(i), i == 0 ? hookAt : Vec2{1, 0}, c.spacing / 2);
            link->object().GetComponent<CircleCollider2D>()->isTrigger = true;
            hang(link, i == 0 ? 0 : c.spacing);
        }
        Rigidbody2D* head = Ball("Head", {2, -4}, 0.6f);
        head->mass = c.headMass;
        hang(head, 2);
        const float rest = (kChain - 1) * c.spacing + 2;

        for (int step = 0; step < 500; ++step) {
            if (step == 250) head->velocity = {8, 0};  // a hard push sideways
            Frames(1);
            float length = 0;
            Vec2 from = hookAt;
            for (Rigidbody2D* b : chain) {
                const Vec2 p = b->position();
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
                length += glm::length(p - from);
                from = p;
            }
            ASSERT_LE(length, 1.1f * rest) << "step " << step;
        }
        // It hangs below the hook rather than flying off.
        EXPECT_LT(head->position().y, hookAt.y - 0.5f * rest);
        for (Rigidbody2D* b : chain) engine.DestroyImmediate(&b->object());
        engine.DestroyImmediate(&hook->object());
    }
}

}  // namespace
}  // namespace engine::test
