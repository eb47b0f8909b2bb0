// Spawning, the balloons' flight, their two pops' motions and the zone that removes them.
#include <glm/geometric.hpp>
#include <set>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/minigames/balloons/BalloonsTestSupport.h"
#include "game/minigames/balloons/DestroyOnColide.h"
#include "game/minigames/balloons/EscapeLine.h"

using balloonstest::BalloonsTest;

namespace {

game::BalloonController* BalloonAt(engine::Object* parent, int i) {
    return parent->transform().GetChild(i)->object().GetComponent<game::BalloonController>();
}

TEST_F(BalloonsTest, TheFirstBalloonComesOneDelayAfterTheStartThenOneEveryDelay) {
    Load({});
    // One frame ran in Load; the first balloon is due at 1 s.
    Frames(58);
    EXPECT_EQ(BalloonCount(), 0);
    Frames(1);
    ASSERT_EQ(BalloonCount(), 1);
    Frames(60);
    ASSERT_EQ(BalloonCount(), 2);
    Frames(60 * 8);
    ASSERT_EQ(BalloonCount(), 10);

    std::set<std::string> shortList, letters, sprites;
    for (auto& r : controller->managerShapes) shortList.insert(r.prefab->name);
    for (int i = 0; i < BalloonCount(); ++i) {
        game::BalloonController* b = BalloonAt(Find("Balloons"), i);
        ASSERT_TRUE(b->letter);
        letters.insert(b->letter->object().name);
        sprites.insert(b->balloon->sprite.name);
        EXPECT_EQ(b->magnet.Get(), &Find("Magnet")->transform());
        // Started balloons show their letter (the newest starts next frame).
        if (i < BalloonCount() - 1) {
            EXPECT_EQ(b->letterImage->sprite.name, "letters-test/thumb");
        }
    }
    for (auto& l : letters) EXPECT_TRUE(shortList.count(l)) << l;
    EXPECT_EQ(sprites, (std::set<std::string>{"letters-test/thumb", "letters-test/red-blue"}));

    // Appearing on the spawn area's top edge (y -6, x from -3 to 5): the newest one has
    // risen for less than a frame.
    game::BalloonController* newest = BalloonAt(Find("Balloons"), BalloonCount() - 1);
    const engine::Vec3 p = newest->transform().position();
    EXPECT_NEAR(p.y, -6, 2 * 2.0f / 60);
    EXPECT_GE(p.x, -3.01f);
    EXPECT_LE(p.x, 5.01f);
}

TEST_F(BalloonsTest, ASpawnerEnabledAgainSpawnsAtTheSameRate) {
    Load({});
    Frames(30);
    spawner->SetEnabled(false);
    spawner->SetEnabled(true);
    Frames(60 * 3);
    EXPECT_EQ(BalloonCount(), 3);
    spawner->SetEnabled(false);
    Frames(60 * 3);
    EXPECT_EQ(BalloonCount(), 3);
}

TEST_F(BalloonsTest, ABalloonRisesAtItsSpeedAndLandsOnItsTarget) {
    Options o;
    o.spawning = false;
    Load(o);
    auto* b = Place(Letter(0), {3, -2});
    Frames(1);  // started: rising towards a point far above the screen
    EXPECT_EQ(b->targetToFollow, engine::Vec2(0, 2.0f * engine::Screen::height()));
    const engine::Vec3 before = b->transform().position();
    Frames(60);
    const engine::Vec3 after = b->transform().position();
    EXPECT_NEAR(glm::length(engine::Vec2(after - before)), 2.0f, 1e-3f);
    EXPECT_EQ(after.z, 0);
    b->targetToFollow = {after.x, after.y + 0.01f};
    Frames(1);
    EXPECT_EQ(engine::Vec2(b->transform().position()), b->targetToFollow);
}

TEST_F(BalloonsTest, ARightlyPoppedLetterFliesToTheMagnetAndStays) {
    Options o;
    o.spawning = false;
    Load(o);
    auto* b = Place(controller->target.Get(), {0, 0});
    Frames(1);
    Tap(b);
    Frames(20);
    const float d = glm::length(engine::Vec2(b->transform().position()) - engine::Vec2(6, 3));
    EXPECT_NEAR(d, glm::length(engine::Vec2(6, 3)) - 10.0f * 21 / 60, 0.1f);  // 10 units a second
    Frames(60);
    EXPECT_EQ(engine::Vec2(b->transform().position()), engine::Vec2(6, 3));
    Frames(120);
    EXPECT_EQ(engine::Vec2(b->transform().position()), engine::Vec2(6, 3));
    EXPECT_EQ(BalloonCount(), 1);
}

TEST_F(BalloonsTest, AWronglyPoppedLetterFallsAndIsGoneOneSecondLater) {
    Options o;
    o.spawning = false;
    Load(o);
    auto* b = Place(NotTarget(), {0, 0});
    Frames(1);
    Tap(b);
    EXPECT_EQ(b->rb->bodyType, engine::BodyType::Dynamic);
    EXPECT_EQ(b->rb->mass, 100);
    Frames(54);
    ASSERT_EQ(BalloonCount(), 1);
    EXPECT_LT(b->transform().position().y, -1) << "it falls under gravity";
    Frames(8);
    EXPECT_EQ(BalloonCount(), 0);
}

// Below the escape line (under the back button) a balloon fades; it is gone the frame its touch
// circle reaches the line, and one popped while fading shows its pop and letter whole.
TEST_F(BalloonsTest, ABalloonFadesBelowTheEscapeLineAndIsGoneAtIt) {
    Options o;
    o.spawning = false;
    Load(o);
    auto* line = engine.CreateObject("EscapeLine")->AddComponent<game::EscapeLine>();
    line->below = {static_cast<engine::RectTransform*>(&back->transform())};
    line->margin = 0.1f;
    line->fadeDistance = 1;
    Frames(1);
    float y = 0;
    ASSERT_TRUE(line->Height(y));
    auto at = [&](game::Shape* letter, float x, float top) {  // the test balloon's circle is 0.5
        game::BalloonController* b = Place(letter, {x, top - 0.5f});
        b->escapeLine = line;
        return engine::Ref<game::BalloonController>(b);
    };
    auto rising = at(NotTarget(), -3, y - 0.15f);
    auto fading = at(controller->target.Get(), 0, y - 0.45f);
    auto whole = at(NotTarget(), 3, y - 2);
    Frames(1);
    EXPECT_EQ(whole->balloon->color.a, 1);
    EXPECT_EQ(fading->balloon->color.a, 0.5f);
    EXPECT_EQ(fading->letterImage->color.a, 0.5f);
    Tap(fading.Get());
    EXPECT_TRUE(fading->popped);
    EXPECT_EQ(fading->balloon->color.a, 1);
    EXPECT_EQ(fading->letterImage->color.a, 1);
    Frames(4);  // 2 units a second: the first reaches the line within 0.1 s
    EXPECT_EQ(BalloonCount(), 2);
    EXPECT_FALSE(rising) << "gone at the line";
    Frames(60);
    EXPECT_FALSE(whole);
    EXPECT_TRUE(fading) << "a letter on its way to the magnet stays";
}

TEST_F(BalloonsTest, TheTopZoneRemovesBalloonsAndNothingElse) {
    Options o;
    o.spawning = false;
    Load(o);
    engine::Object* zone = engine.CreateObject("TopZone");
    zone->transform().localPosition = {0, 3, 0};
    auto* box = zone->AddComponent<engine::BoxCollider2D>();
    box->size = {20, 1};
    box->isTrigger = true;
    zone->AddComponent<engine::Rigidbody2D>()->gravityScale = 0;
    zone->AddComponent<game::DestroyOnColide>();
    // Something else that rises into the zone the same way.
    engine::Object* kite = engine.CreateObject("Kite");
    kite->AddComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Kinematic;
    kite->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
    Place(Letter(0), {-2, 0});
    Frames(30);  // long enough at rest for the bodies to fall asleep
    for (int i = 0; i < 80; ++i) {
        kite->transform().localPosition.y += 2.0f / 60;
        Frames(1);
    }
    EXPECT_EQ(BalloonCount(), 0);
    ASSERT_TRUE(engine.Find("Kite"));
    EXPECT_GT(kite->transform().localPosition.y, 2.5f);
}

}  // namespace
