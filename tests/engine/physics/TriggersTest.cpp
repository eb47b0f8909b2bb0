// OnTriggerEnter reaches the components of both objects after the step.
#include "PhysicsSceneFixture.h"

namespace engine::test {
namespace {

// Changes the world from inside the callback, which must be safe after the step.
class Spawner : public Component {
public:
    int spawned = 0;
    void OnTriggerEnter(Component* other) override {
        Object* o = Engine::Current().CreateObject("Spawned");
        o->transform().localPosition = {10, 10, 0};
        o->AddComponent<CircleCollider2D>();
        o->AddComponent<Rigidbody2D>();
        ++spawned;
        Engine::Current().DestroyImmediate(&other->object());
    }
};

class Thrower : public Component {
public:
    void OnTriggerEnter(Component*) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsScene, TriggerEnteredReachesEveryComponentOfBothObjects) {
    engine.registry().Register<Thrower>("Thrower");
    BoxCollider2D* zone = Box("Zone", {0, 0}, {4, 1});
    zone->isTrigger = true;
    auto* zoneLog = zone->object().AddComponent<TriggerLog>();
    zone->object().AddComponent<Thrower>();  // one failing receiver does not stop the others
    auto* zoneLog2 = zone->object().AddComponent<TriggerLog>();
    Rigidbody2D* ball = Ball("Ball", {0, 3}, 0.25f);
    auto* ballLog = ball->object().AddComponent<TriggerLog>();

    Frames(20);
    EXPECT_TRUE(zoneLog->entered.empty());
    Frames(40);
    EXPECT_EQ(zoneLog->entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(zoneLog2->entered, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballLog->entered, std::vector<std::string>{"Zone"});
    ASSERT_EQ(ballLog->others.size(), 1u);
    EXPECT_EQ(ballLog->others[0], zone);  // the other collider itself
    EXPECT_TRUE(Log::Contains("OnTriggerEnter", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("boom", LogLevel::Error));
    EXPECT_LT(ball->transform().localPosition.y, -1);  // a trigger holds nothing up
}

TEST_F(PhysicsScene, CallbacksMayCreateAndDestroyBodies) {
    engine.registry().Register<Spawner>("Spawner");
    BoxCollider2D* zone = Box("Zone", {0, 0}, {4, 1});
    zone->isTrigger = true;
    auto* spawner = zone->object().AddComponent<Spawner>();
    Ball("A", {-1, 2}, 0.25f);
    Ball("B", {1, 2}, 0.25f);  // both arrive in the same step
    Frames(60);
    EXPECT_EQ(spawner->spawned, 2);
    EXPECT_FALSE(engine.Find("A"));
    EXPECT_FALSE(engine.Find("B"));
    ASSERT_TRUE(engine.Find("Spawned"));
    EXPECT_LT(engine.Find("Spawned")->transform().localPosition.y, 10);  // simulated from the next step
}

// A kinematic body moved by its transform after it fell asleep (long at rest, as a body
// waiting to be moved is) still enters a resting trigger zone.
TEST_F(PhysicsScene, AKinematicBodyMovedByItsTransformWakesAndEntersAZone) {
    BoxCollider2D* zone = Box("Zone", {0, 5}, {10, 1});
    zone->isTrigger = true;
    auto* zoneBody = zone->object().AddComponent<Rigidbody2D>();
    zoneBody->gravityScale = 0;
    auto* zoneLog = zone->object().AddComponent<TriggerLog>();
    Rigidbody2D* mover = Ball("Mover", {0, 0}, 0.25f);
    mover->bodyType = BodyType::Kinematic;
    Frames(100);  // both at rest for two seconds: asleep
    EXPECT_FALSE(mover->IsAwake());
    for (int i = 0; i < 100 && zoneLog->entered.empty(); ++i) {
        mover->transform().localPosition.y += 0.1f;
        Frames(1);
    }
    EXPECT_EQ(zoneLog->entered, std::vector<std::string>{"Mover"});
}

}  // namespace
}  // namespace engine::test
