// Point queries, ray and box casts through Physics2D on colliders that follow their objects.
#include <cmath>

#include "PhysicsSceneFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(PhysicsScene, OverlappingCollidersComeInEnableOrderAndTheCallerFiltersByTag) {
    Box("Board", {0, 0}, {10, 10})->object().tag = "Board";
    Circle("Letter", {1, 1}, 1)->object().tag = "Letter";
    Box("Dot", {1, 1}, {0.5f, 0.5f})->object().tag = "Number";

    EXPECT_EQ(At({1, 1}), (Names{"Board", "Letter", "Dot"}));
    EXPECT_EQ(At({1.9f, 1}), (Names{"Board", "Letter"}));
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1})->object().name, "Board");
    Collider2D* number = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll({1, 1}))
        if (c->object().CompareTag("Number")) number = c;
    ASSERT_TRUE(number);
    EXPECT_EQ(number->object().name, "Dot");

    // A ray with no direction is the same point test.
    const RaycastHit2D hit = Physics2D::Raycast({1, 1}, {0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.transform()->object().name, "Board");
    EXPECT_EQ(hit.distance, 0);
    EXPECT_FALSE(Physics2D::Raycast({20, 20}, {0, 0}));
}

TEST_F(PhysicsScene, InactiveDisabledAndIgnoreRaycastCollidersAreNeverHit) {
    Object* parent = Make("Parent", {0, 0});
    Box("Target", {0, 0}, {1, 1}, parent);
    Collider2D* target = parent->transform().GetChild(0)->object().GetComponent<Collider2D>();
    struct Case {
        const char* name;
        std::function<void()> hide, show;
    } cases[] = {
        {"object inactive", [&] { target->object().SetActive(false); }, [&] { target->object().SetActive(true); }},
        {"parent inactive", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); }},
        {"collider disabled", [&] { target->SetEnabled(false); }, [&] { target->SetEnabled(true); }},
        {"ignore-raycast layer", [&] { target->object().layer = Physics2D::IgnoreRaycastLayer; },
         [&] { target->object().layer = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(At({0, 0}), Names{"Target"});
        c.hide();
        EXPECT_TRUE(At({0, 0}).empty());
        EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));
        EXPECT_FALSE(Physics2D::BoxCast({-3, 0}, {1, 1}, 0, {1, 0}, 10));
        c.show();
        EXPECT_EQ(At({0, 0}), Names{"Target"});
    }
    // Only a mask that names layer 2 reaches it.
    target->object().layer = Physics2D::IgnoreRaycastLayer;
    EXPECT_EQ(At({0, 0}, Physics2D::AllLayers), Names{"Target"});
    EXPECT_EQ(At({0, 0}, 1 << Physics2D::IgnoreRaycastLayer), Names{"Target"});
    EXPECT_TRUE(At({0, 0}, 1 << 0).empty());
}

// Guide points come and go while a child traces: each keeps its first-enable place in the order,
// and one moved while away is found where it is now.
TEST_F(PhysicsScene, CollidersEnabledAgainAreFoundWhereTheyAreInTheirFirstOrder) {
    // Deep, as letters sit in the game's scene.
    Object* letter = Make("Letter", {0, 0}, Make("Shape", {0, 0}, Make("Canvas", {0, 0}, Make("Root", {0, 0}))));
    std::vector<Collider2D*> points;
    for (const char* name : {"A", "B", "C", "D"}) points.push_back(Circle(name, {0, 0}, 1, letter));
    ASSERT_EQ(At({0, 0}), (Names{"A", "B", "C", "D"}));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        points[0]->SetEnabled(false);
        points[2]->SetEnabled(false);
        EXPECT_EQ(At({0, 0}), (Names{"B", "D"}));
        points[2]->transform().localPosition = {5, 0, 0};
        points[2]->SetEnabled(true);
        points[0]->SetEnabled(true);
        points[3]->SetEnabled(false);
        EXPECT_EQ(At({0, 0}), (Names{"A", "B"}));
        EXPECT_EQ(At({5, 0}), Names{"C"});
        points[2]->transform().localPosition = {0, 0, 0};
        points[3]->SetEnabled(true);
        EXPECT_EQ(At({0, 0}), (Names{"A", "B", "C", "D"}));
    }
    letter->transform().localPosition = {0, 10, 0};
    EXPECT_TRUE(At({0, 0}).empty());
    EXPECT_EQ(At({0, 10}), (Names{"A", "B", "C", "D"}));
}

// The check before each query walks up each collider's remembered parents: it must stop where
// the chain changed, before the parents that are gone.
TEST_F(PhysicsScene, AColliderMovedOutOfADestroyedHierarchyIsFoundWhereItIs) {
    Object* old = Make("Old", {0, 0});
    Object* middle = Make("Middle", {1, 0}, old);
    CircleCollider2D* point = Circle("Point", {1, 0}, 0.5f, middle);
    ASSERT_EQ(At({2, 0}), Names{"Point"});
    Object* fresh = Make("Fresh", {10, 0});
    point->transform().SetParent(&fresh->transform(), false);
    engine.DestroyImmediate(old);
    EXPECT_TRUE(At({2, 0}).empty());
    EXPECT_EQ(At({11, 0}), Names{"Point"});
    EXPECT_EQ(point->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsScene, StaticCollidersFollowTheirTransformBeforeTheNextQuery) {
    Object* holder = Make("Holder", {0, 0});
    BoxCollider2D* bar = Box("Bar", {0, 0}, {4, 0.5f}, holder);
    Transform& t = bar->transform();
    ASSERT_EQ(At({1.8f, 0}), Names{"Bar"});

    t.localPosition = {10, 0, 0};  // no frame in between: the query itself catches up
    EXPECT_TRUE(At({1.8f, 0}).empty());
    EXPECT_EQ(At({11.8f, 0}), Names{"Bar"});

    t.localRotation = 90;
    EXPECT_TRUE(At({11.8f, 0}).empty());
    EXPECT_EQ(At({10, 1.8f}), Names{"Bar"});

    t.localScale = {3, 1, 1};  // three times as long, along its own x (now world y)
    EXPECT_EQ(At({10, 5.5f}), Names{"Bar"});
    EXPECT_TRUE(At({10.4f, 0}).empty());

    Log::Clear();
    holder->transform().localScale = {0, 0, 1};  // popping in from nothing: quietly absent
    EXPECT_TRUE(At({10, 5.5f}).empty());
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
    holder->transform().localScale = {1, 1, 1};
    EXPECT_EQ(At({10, 5.5f}), Names{"Bar"});

    holder->transform().localPosition = {0, -20, 0};  // a parent moving carries it
    EXPECT_TRUE(At({10, 5.5f}).empty());
    EXPECT_EQ(At({10, -14.5f}), Names{"Bar"});

    t.SetParent(nullptr);  // leaving the parent keeps its world placement
    holder->transform().localPosition = {0, 0, 0};
    EXPECT_EQ(At({10, -14.5f}), Names{"Bar"});

    bar->size = {1, 1};  // shape fields changed by a script
    bar->offset = {0, 2};
    EXPECT_TRUE(At({10, -14.5f}).empty());
    EXPECT_EQ(At({8, -20}), Names{"Bar"});     // the offset turned 90°: 2 to the left
    EXPECT_EQ(At({8, -18.6f}), Names{"Bar"});  // 3 wide along its own x: world y
    EXPECT_TRUE(At({8.6f, -20}).empty());

    // Turned inside a parent stretched along x: sheared into a rhombus, no longer a box.
    Object* stretched = Make("Stretched", {30, 0});
    stretched->transform().localScale = {2, 1, 1};
    BoxCollider2D* diamond = Box("Diamond", {0, 0}, {1, 1}, stretched);
    diamond->transform().localRotation = 45;
    EXPECT_EQ(At({31.2f, 0}), Names{"Diamond"});  // near the long corner
    EXPECT_TRUE(At({30.7f, 0.5f}).empty());       // inside the unsheared box, outside the rhombus
    EXPECT_EQ(At({30, 0.6f}), Names{"Diamond"});
}

TEST_F(PhysicsScene, BoxCastStopsTwoContactOffsetsShortOfAPolygon) {
    Box("Wall", {5, 0}, {1, 4});
    Circle("Post", {0, 5}, 0.5f);
    RaycastHit2D hit = Physics2D::BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->object().name, "Wall");
    EXPECT_NEAR(hit.distance, 4 - 2 * Physics2D::defaultContactOffset, 1e-4f);
    EXPECT_NEAR(hit.centroid.x, hit.distance, 1e-5f);
    EXPECT_NEAR(hit.point.x, 4.5f - Physics2D::defaultContactOffset, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // The wall's layer left out of the mask: nothing.
    EXPECT_FALSE(Physics2D::BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 20, ~1));
    // Upwards the post is a circle: only the caster's own skin shows.
    hit = Physics2D::BoxCast({0, 0}, {1, 1}, 0, {0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4 - Physics2D::defaultContactOffset, 1e-3f);
    // A ray towards the wall.
    hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsScene, PolygonColliderFromSceneFileAndFromASpriteOutline) {
    const std::string json = R"({"objects": [
        {"name": "L", "position": [10, 0, 0], "scale": [2, 2, 1], "components": [{"type": "PolygonCollider2D",
            "paths": [[[0, 0], [3, 0], [3, 1], [1, 1], [1, 3], [0, 3]]]}]},
        {"name": "Blob", "position": [-10, 0, 0], "components": [{"type": "PolygonCollider2D", "sprite": "ring"}]}
    ]})";
    // A 40x40 sprite: a ring (hole filled) with its pivot at the centre, 10 pixels per unit.
    std::vector<uint8_t> rgba(40 * 40 * 4, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
            rgba[(y * 40 + x) * 4 + 3] = r <= 18 && r >= 10 ? 255 : 0;
        }
    engine.assets().Add<Sprite>(
        "ring", Sprite::Create(Texture::Create(40, 40, rgba), Rect(0, 0, 40, 40), {0.5f, 0.5f}, 10, "ring"));
    ASSERT_TRUE(engine.LoadSceneFromText("Test", json, "polygon scene"));

    EXPECT_EQ(At({10 + 5, 1}), Names{"L"});  // (2.5, 0.5) in the L, scaled by 2
    EXPECT_EQ(At({10 + 1, 5}), Names{"L"});
    EXPECT_TRUE(At({10 + 4, 4}).empty());           // in the notch
    EXPECT_EQ(At({-10 + 1.5f, 0}), Names{"Blob"});  // on the ring
    EXPECT_EQ(At({-10, 0}), Names{"Blob"});         // in the filled hole
    EXPECT_TRUE(At({-10 + 1.9f, 1.9f}).empty());    // beyond the ring, inside its box

    // Without a sprite of its own it outlines the one its object draws.
    engine.registry().Register<SpriteRenderer>("SpriteRenderer");
    Object* drawn = Make("Drawn", {0, 20});
    drawn->AddComponent<SpriteRenderer>()->sprite = Asset<Sprite>(engine.assets().Load<Sprite>("ring"), "ring");
    drawn->AddComponent<PolygonCollider2D>();
    EXPECT_EQ(At({1.5f, 20}), Names{"Drawn"});
    EXPECT_TRUE(At({1.9f, 21.9f}).empty());

    // Writing the outline into the paths keeps the same shape.
    auto* blob = engine.Find("Blob")->GetComponent<PolygonCollider2D>();
    ASSERT_TRUE(blob->CreateFromSprite(*blob->sprite.Get()));
    EXPECT_GE(blob->pathCount(), 1);
    EXPECT_EQ(At({-10, 0}), Names{"Blob"});
    blob->SetPath(0, {{0, 0}, {1, 0}});  // degenerate: logged, never hit, no crash
    EXPECT_TRUE(At({-10, 0}).empty());
    EXPECT_TRUE(Log::Contains("Blob (PolygonCollider2D): path 0", LogLevel::Warning));
}

}  // namespace
}  // namespace engine::test
