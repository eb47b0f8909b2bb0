// The rope game: building a rope from its measured length, cutting it with a held finger, and
// the camera's vertical follow.
#include <glm/geometric.hpp>

#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTestSupport.h"
#include "game/minigames/rope/GameController.h"
#include "game/minigames/rope/Head.h"
#include "game/minigames/rope/Link.h"
#include "game/minigames/rope/Rope.h"

using game::CutTheRope::GameController;
using game::CutTheRope::Head;
using game::CutTheRope::Link;
using game::CutTheRope::Rope;

namespace {

class RopeGame : public gametest::GameTest {
protected:
    // Ropes of `linkRadius` links hanging from hooks at (x, 4), their heads `drop` below.
    struct RopeSetup {
        float x = 0, drop = 3;
        int slack = 10;
    };
    void Load(const std::vector<RopeSetup>& ropes, float linkRadius = 0.25f, const std::string& controller = "") {
        ASSERT_NE(engine.LoadTemplateFromText("TestLink",
                                              R"({"name": "TestLink", "tag": "Link", "components": [
            {"type": "Rigidbody2D"}, {"type": "HingeJoint2D"}, {"type": "Link"}, {"type": "SpriteRenderer"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": )" +
                                                  std::to_string(linkRadius) + "}]}",
                                              "TestLink.json"),
                  nullptr);
        std::string objects = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
                                  "components": [{"type": "Camera", "orthographicSize": 5}]})";
        if (!controller.empty()) objects += "," + controller;
        for (size_t i = 0; i < ropes.size(); ++i) {
            const std::string n = std::to_string(i), x = std::to_string(ropes[i].x);
            objects += R"(, {"name": "Rope)" + n + R"(", "components": [{"type": "Rope", "slack": )" +
                       std::to_string(ropes[i].slack) + R"(, "defaultHingeDistance": 0.5,
                  "linkPrefab": {"template": "TestLink"}, "linksParent": {"path": "Rope)" +
                       n + R"(/Links"},
                  "hook": {"path": "Rope)" +
                       n + R"(/Hook", "type": "Rigidbody2D"},
                  "head": {"path": "Rope)" +
                       n + R"(/Head", "type": "Head"}}],
                "children": [
                  {"name": "Hook", "position": [)" +
                       x + R"(, 4, 0], "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
                  {"name": "Links", "position": [)" +
                       x + R"(, 4, 0]},
                  {"name": "Head", "position": [)" +
                       x + ", " + std::to_string(4 - ropes[i].drop) + R"(, 0],
                   "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4},
                                  {"type": "Head", "hingeDistance": 0.6}]}]})";
        }
        LoadAndStart("Ropes", R"({"objects": [)" + objects + "]}");
    }
    Rope& RopeAt(int i) { return *engine.Find("Rope" + std::to_string(i))->GetComponent<Rope>(); }
    // Holds the finger at a world point for one frame (pressed there when `press`).
    void HoldAt(engine::Vec2 world, bool press = false) {
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        if (press)
            engine.input().QueuePointer({s.x, s.y}, true);
        else
            engine.input().QueueMove({s.x, s.y});
        engine.Frame(dt);
    }
    static engine::Vec2 At(const engine::Object& o) { return engine::Vec2(o.transform().position()); }
};

TEST(RopeLinks, MeasuredFromTheDistanceAndGivenSlack) {
    struct Case {
        float distance, radius;
        int slack, measured, built;
    };
    const Case cases[] = {
        {0.4f, 0.25f, 10, 1, 1},    // closer than one link across: n = 1
        {0.2f, 0.25f, 10, 0, 0},    // n = 0: no links at all
        {1.25f, 0.25f, 10, 2, 2},   // 2.5 links: ties go to the even count
        {1.75f, 0.25f, 10, 4, 4},   // 3.5 links: to 4
        {4.5f, 0.25f, 50, 9, 17},   // 9 + 2 x 4
        {8.0f, 0.25f, 10, 16, 18},  // 16 + 2 x 1
        {4.5f, 0.25f, 10, 9, 9},    // 9 x 10 / 100 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", slack " << c.slack);
        const int n = Rope::MeasuredLinks(c.distance, c.radius);
        EXPECT_EQ(n, c.measured);
        EXPECT_EQ(Rope::LinksWithSlack(n, c.slack), c.built);
    }
    EXPECT_EQ(Rope::MeasuredLinks(3, 0), 0);  // a link without size measures nothing
}

TEST_F(RopeGame, BuildsAChainFromTheHookToTheHead) {
    Load({{0, 4.5f, 50}, {3, 0.2f, 10}});
    Rope& rope = RopeAt(0);
    ASSERT_EQ(rope.length, 17);
    ASSERT_EQ(rope.links.size(), 17u);
    auto* hook = engine.Find("Rope0/Hook")->GetComponent<engine::Rigidbody2D>();
    // The first link sits unseen on the hook; each further link hangs a hinge distance below the one before.
    engine::Object& first = *rope.links[0];
    EXPECT_EQ(first.transform().parent(), &engine.Find("Rope0/Links")->transform());
    EXPECT_FALSE(first.GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(rope.links[1]->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_EQ(first.GetComponent<Link>()->prevLink.Get(), hook);
    EXPECT_EQ(first.GetComponent<engine::HingeJoint2D>()->connectedAnchor, engine::Vec2(0, 0));
    auto* second = rope.links[1]->GetComponent<engine::HingeJoint2D>();
    EXPECT_FALSE(second->autoConfigureConnectedAnchor);
    EXPECT_EQ(second->connectedAnchor, engine::Vec2(0, -0.5f));
    EXPECT_EQ(second->connectedBody.Get(), first.GetComponent<engine::Rigidbody2D>());
    Head& head = *engine.Find("Rope0/Head")->GetComponent<Head>();
    EXPECT_TRUE(head.IsConnectedTo(rope.links[16]->GetComponent<engine::Rigidbody2D>()));
    EXPECT_FALSE(head.IsConnectedTo(hook));

    // No links measured: the head hangs from the hook itself.
    Rope& stub = RopeAt(1);
    EXPECT_EQ(stub.length, 0);
    EXPECT_TRUE(stub.links.empty());
    EXPECT_TRUE(engine.Find("Rope1/Head")
                    ->GetComponent<Head>()
                    ->IsConnectedTo(engine.Find("Rope1/Hook")->GetComponent<engine::Rigidbody2D>()));

    // Two seconds on, the chain hangs in place: the head its full length below the hook.
    Frames(120);
    const float rest = 16 * 0.5f + 0.6f;
    const float hung = 4 - At(head.object()).y;
    EXPECT_GT(hung, 0.9f * rest);
    EXPECT_LT(hung, 1.05f * rest);
}

TEST_F(RopeGame, AHeldFingerCutsOneLinkAndTheRestGoesTwoSecondsLater) {
    Load({{-2, 3}, {2, 3}}, 0.25f, R"({"name": "GC", "components": [{"type": "CutTheRope.GameController"}]})");
    Frames(60);
    Rope& rope = RopeAt(0);
    const size_t count = rope.links.size();
    ASSERT_GT(count, 4u);
    engine::Object* cut = rope.links[3].Get();
    HoldAt(At(*cut), true);
    // The touched link is gone at the end of the frame; the others are no longer cuttable.
    EXPECT_FALSE(rope.links[3]);
    for (size_t i = 0; i < count; ++i)
        if (i != 3) {
            ASSERT_TRUE(rope.links[i]);
            EXPECT_EQ(rope.links[i]->tag, "Untagged");
        }
    // The head falls with what still hangs from it; the hook's part stays up.
    const float headBefore = At(engine.Find("Rope0/Head")->transform().object()).y;
    // Holding on an untagged link cuts nothing more.
    HoldAt(At(*rope.links[1]));
    EXPECT_TRUE(rope.links[1]);
    Frames(60);
    EXPECT_LT(At(*engine.Find("Rope0/Head")).y, headBefore - 1);
    EXPECT_EQ(RopeAt(1).links.size(), count);
    for (auto& l : RopeAt(1).links) EXPECT_EQ(l->tag, "Link");  // the other rope is whole
    // Two seconds (120 frames) after the cut, all of the rope's links are gone.
    Frames(58);
    EXPECT_TRUE(rope.links[0]);
    Frames(1);
    for (auto& l : rope.links) EXPECT_FALSE(l);
    engine.input().QueuePointer({0, 0}, false);
    engine.Frame(dt);
}

TEST_F(RopeGame, ASweepingFingerCutsEveryRopeItPasses) {
    Load({{-2, 3}, {0, 3}, {2, 3}}, 0.25f, R"({"name": "GC", "components": [{"type": "CutTheRope.GameController"}]})");
    Frames(60);
    const float y = At(*RopeAt(0).links[4]).y;
    HoldAt({-3.5f, y}, true);
    for (float x = -3.5f; x <= 3.5f; x += 0.1f) HoldAt({x, y});
    for (int i = 0; i < 3; ++i) {
        int untagged = 0;
        for (auto& l : RopeAt(i).links) untagged += l && l->tag == "Untagged";
        EXPECT_EQ(untagged, int(RopeAt(i).links.size()) - 1) << "rope " << i;
    }
}

TEST_F(RopeGame, TheCameraFollowsThePlayerOnlyOutsideThreeUnits) {
    LoadAndStart("Follow", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Player", "position": [40, -2.9, 0]},
        {"name": "GC", "components": [{"type": "CutTheRope.GameController", "cameraFollowSpeed": 2,
                                       "player": {"path": "Player"}}]}]})");
    engine::Transform& cam = engine.Find("Cam")->transform();
    engine::Transform& player = engine.Find("Player")->transform();
    Frames(30);
    EXPECT_EQ(cam.position(), engine::Vec3(0, 0, -10));  // within 3 units however far aside

    player.localPosition.y = 6;
    engine.Frame(0.1);
    // 6 units off: 6 x 2 x 0.1 = 1.2 units closer, only in y.
    EXPECT_NEAR(cam.position().y, 1.2f, 1e-4f);
    EXPECT_EQ(cam.position().x, 0);
    EXPECT_EQ(cam.position().z, -10);
    Frames(600);
    // It slows down and stops once within 3 units, the last step (under 0.1 units) past the edge.
    EXPECT_LE(6 - cam.position().y, 3);
    EXPECT_GT(6 - cam.position().y, 2.9f);

    // A step longer than the distance lands on the player's height.
    player.localPosition.y = -20;
    engine.Frame(1.0);
    EXPECT_EQ(cam.position().y, -20);
}

}  // namespace
