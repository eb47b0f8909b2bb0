// Touch queries, the full-screen switch and the controller's start-up without a catalogue.
#include <glm/geometric.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/GameTestSupport.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/FullScreenGameMode.h"
#include "game/tracing_game/UserTouch.h"

using game::UserTouch;

namespace {

// Counts the entries instead of asking whether one exists, so a test can show that a message was
// logged once and not again on later frames.
size_t LogCount(const std::string& text) {
    size_t n = 0;
    for (auto& e : engine::Log::Entries())
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

class Touch : public gametest::GameTest {
protected:
    // The text is pasted into the JSON array right after the camera. It has to be empty or start
    // with a comma, otherwise the scene does not parse.
    void Load(const std::string& objects) {
        LoadAndStart("Touch", R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]})" +
                                  objects + "]}");
    }
    // Needs a loaded scene, because the main camera turns the world point into a screen point. The
    // frame then makes the queued move current.
    void PointerAt(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        engine.input().QueueMove({s.x, s.y});
        engine.Frame(dt);
    }
};

TEST_F(Touch, PointerPositionPerPlatform) {
    Load("");
    const engine::Camera* cam = engine::Camera::main();
    PointerAt({3, -2, 0});
    engine::Vec3 p = UserTouch::GetCurrentPlatformClickPosition(cam);
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, -2, 1e-4f);
    EXPECT_EQ(p.z, 0);  // whatever the camera's depth

    // From here the position comes from touches. The pointer left at (3, -2) no longer counts,
    // even though nothing has moved it.
    engine.input().mobilePlatform = true;
    // No finger down: the world point of the screen's origin corner.
    engine::Vec3 corner = cam->ScreenToWorldPoint({0, 0, 0});
    p = UserTouch::GetCurrentPlatformClickPosition(cam);
    EXPECT_NEAR(p.x, corner.x, 1e-4f);
    EXPECT_NEAR(p.y, corner.y, 1e-4f);
    EXPECT_EQ(p.z, 0);
    engine::Vec3 s = cam->WorldToScreenPoint({1, 1, 0});
    engine.input().QueuePointer({s.x, s.y}, true);
    engine.Frame(dt);
    p = UserTouch::GetCurrentPlatformClickPosition(cam);
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    // Without a camera there is no world point to work out, so the result is zero although a
    // finger is still down at (1, 1).
    EXPECT_EQ(UserTouch::GetCurrentPlatformClickPosition(nullptr), engine::Vec3(0, 0, 0));
}

TEST_F(Touch, TaggedColliderUnderThePointer) {
    Load(R"(,
        {"name": "Slot", "tag": "EmptySlot", "components": [{"type": "BoxCollider2D", "size": [4, 4]}]},
        {"name": "Piece", "tag": "Untagged", "components": [{"type": "CircleCollider2D", "radius": 1}]})");
    // This point is inside both shapes: the box reaches 2 units each way and the circle has radius
    // 1. The untagged piece must not hide the slot that is asked for.
    PointerAt({0.5f, 0, 0});
    engine::Collider2D* hit = UserTouch::DidHitCollWithTag("EmptySlot");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name, "Slot");
    EXPECT_EQ(UserTouch::DidHitCollWithTag("Link"), nullptr);
    // (4, 4) is outside the box, which ends at 2 on both axes.
    PointerAt({4, 4, 0});
    EXPECT_EQ(UserTouch::DidHitCollWithTag("EmptySlot"), nullptr);
}

TEST_F(Touch, BoxCastStopsShortOfObstaclesOrReachesTheDestination) {
    Load(R"(,
        {"name": "Mover", "layer": 8, "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "PolygonCollider2D", "paths": [[[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]]]}]},
        {"name": "Wall", "position": [3, 0], "layer": 9, "components": [{"type": "BoxCollider2D", "size": [1, 4]}]})");
    engine::Object& mover = *engine.Find("Mover");
    // The last argument is a mask with one bit per layer; bit 9 is the wall's layer.
    const int walls = 1 << 9;
    // Already there: the transform's own position.
    engine::Vec2 stay = UserTouch::BoxCast(mover, {0, 0}, walls);
    EXPECT_NEAR(stay.x, 0, 1e-5f);
    // A clear way: the destination itself.
    EXPECT_EQ(UserTouch::BoxCast(mover, {0, 3}, walls), engine::Vec2(0, 3));
    // The same way that is blocked below is open here, because this mask holds layer 10 and leaves
    // the wall out.
    EXPECT_EQ(UserTouch::BoxCast(mover, {5, 0}, 1 << 10), engine::Vec2(5, 0));
    // Stopped twice the contact offset short of where the swept box meets the wall.
    engine::RaycastHit2D hit = engine::Physics2D::BoxCast({0, 0}, {1, 1}, 0, {5, 0}, 5, walls);
    ASSERT_TRUE(hit);
    // The wall's near face is at 3 - 0.5 = 2.5 and the mover's leading edge at 0.5, so they meet
    // after about 2 units.
    EXPECT_NEAR(hit.distance, 2.0f, 0.05f);
    engine::Vec2 stop = UserTouch::BoxCast(mover, {5, 0}, walls);
    // The expected stop is worked out from the raw cast instead of a fixed 2, so the check on the
    // gap stays tight even if the cast's own distance is slightly off.
    EXPECT_NEAR(stop.x, hit.distance - 2 * engine::Physics2D::defaultContactOffset, 1e-4f);
    EXPECT_NEAR(stop.y, 0, 1e-4f);
    EXPECT_LT(stop.x, 2.0f);

    engine::Object& wall = *engine.Find("Wall");
    // The wall has neither the rigid body nor the polygon collider that the mover carries. The
    // call throws instead of returning some position.
    EXPECT_THROW(UserTouch::BoxCast(wall, {0, 0}, walls), engine::MissingReferenceError);
}

TEST_F(Touch, FullScreenModeCarriesOverScenes) {
    // The flag is static, so it is set before the scene loads and the mode component finds it at
    // its start.
    game::FullScreenGameMode::fullScreenEnabled = true;
    // The null entries are empty references in the lists. Starting and toggling must pass over
    // them.
    const std::string scene = R"({"objects": [
        {"name": "Only", "active": true}, {"name": "Normal"}, {"name": "Centre", "position": [4, 2, 1]},
        {"name": "Mode", "components": [{"type": "FullScreenGameMode",
            "objectsActive": [{"path": "Only"}, null], "objectsNotActive": [{"path": "Normal"}],
            "objectsCentered": [{"path": "Centre"}, null]}]}]})";
    std::vector<std::string> fired;
    // Listeners are added between the load and the first frame. The start callbacks fire during
    // that frame, so listeners added later would miss them.
    auto load = [&](const std::string& name) {
        ASSERT_TRUE(engine.LoadSceneFromText(name, scene, name + ".json"));
        auto* mode = engine.FindObjectOfType<game::FullScreenGameMode>();
        mode->onFullModeEnabled.AddListener([&] { fired.push_back("full"); });
        mode->onFullModeDisabled.AddListener([&] { fired.push_back("normal"); });
        mode->OnStartEndCallBack.AddListener([&] { fired.push_back("started"); });
        engine.Frame(dt);
    };
    load("A");
    engine::Transform* only = &engine.activeScene().FindRoot("Only")->transform();
    // Normal has been switched off by now, and FindRoot still has to find it. These pointers are
    // used only while scene A is loaded; the checks on B look their objects up again.
    engine::Transform* normal = &engine.activeScene().FindRoot("Normal")->transform();
    engine::Transform* centre = &engine.activeScene().FindRoot("Centre")->transform();
    EXPECT_TRUE(only->object().activeSelf());
    EXPECT_FALSE(normal->object().activeSelf());
    // Centring sets x to 0 and leaves y and z as they were.
    EXPECT_EQ(centre->position(), engine::Vec3(0, 2, 1));
    EXPECT_EQ(fired, (std::vector<std::string>{"full", "started"}));

    auto* mode = engine.FindObjectOfType<game::FullScreenGameMode>();
    // The first x values are kept so that leaving the mode can put the objects back. The null
    // entry keeps its place with 0, so the indexes still match the list.
    ASSERT_EQ(mode->objectsInitialXPosition, (std::vector<float>{4, 0}));
    mode->ToggleFullScreenMode();
    EXPECT_FALSE(game::FullScreenGameMode::fullScreenEnabled);
    EXPECT_FALSE(only->object().activeSelf());
    EXPECT_TRUE(normal->object().activeSelf());
    EXPECT_EQ(centre->position(), engine::Vec3(4, 2, 1));
    EXPECT_EQ(fired.back(), "normal");

    fired.clear();
    load("B");  // starts in the mode last chosen
    EXPECT_FALSE(engine.activeScene().FindRoot("Only")->activeSelf());
    // Centre was never moved in this scene, because it started in normal mode.
    EXPECT_EQ(engine.activeScene().FindRoot("Centre")->transform().position().x, 4);
    EXPECT_EQ(fired, (std::vector<std::string>{"normal", "started"}));
    // The static flag outlives this test, so it is not left in the toggled state.
    game::FullScreenGameMode::fullScreenEnabled = true;
}

TEST_F(Touch, ControllerWithoutACatalogueSaysWhereToStart) {
    LoadAndStart("Game", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "ShapeParent"},
        {"name": "Game Controller", "components": [{"type": "ABCGameManager", "shapeParent": {"path": "ShapeParent"}}]}]})");
    EXPECT_EQ(LogCount("You have to start the game from the <b>Main</b> scene"), 1u);
    auto* game = game::ABCGameManager::instance.Get();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->shape.Get(), nullptr);
    EXPECT_EQ(game->targetQuarter, 0);  // start-up stopped before its later steps
    // The pointer is held down over several frames to show that a controller without a letter
    // selects nothing and does not repeat its message.
    engine.input().QueuePointer({640, 360}, true);
    Frames(3);
    EXPECT_EQ(game->selectedTracingPath.Get(), nullptr);
    EXPECT_EQ(LogCount("You have to start the game from the <b>Main</b> scene"), 1u);

    // A typed text in the scene: the old letter goes and none is built.
    gametest::ClearGameStatics();
    // Has to match the name of the catalogue object in the scene below, and be set before the
    // load, because the controller needs the catalogue at start-up.
    game::ShapesManager::shapesManagerReference = "Letters";
    LoadAndStart("Game", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Typed", "components": [{"type": "UserTraceInput", "text": "b"}]},
        {"name": "Letters", "components": [{"type": "ShapesManager", "shapes": [{"prefab": {"template": "q-TraceLetter"}}]}]},
        {"name": "Old", "components": [{"type": "Shape"}]},
        {"name": "Game Controller", "components": [{"type": "ABCGameManager"}]}]})");
    EXPECT_EQ(engine.FindObjectOfType<game::Shape>(), nullptr);
    EXPECT_EQ(game::ABCGameManager::instance->shape.Get(), nullptr);
}

}  // namespace
