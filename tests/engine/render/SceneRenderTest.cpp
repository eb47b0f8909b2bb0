// The live scene drawn through RenderScene: cameras, sorting, world renderers, overlay UI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeController.h"

using namespace engine;
using engine::test::kBlack;
using engine::test::kBlue;
using engine::test::kRed;
using engine::test::kWhite;
using engine::test::Near;

namespace {

class SceneRender : public engine::test::SceneFixture {};

// A sprite object: 1 unit (20 px) square scaled by `scale`, at (x, y).
std::string SpriteJson(const std::string& name, const std::string& sprite, float x, float y, float scale,
                       const std::string& extra = "") {
    // `extra` lands inside the SpriteRenderer component, right after the sprite name, so it must
    // be empty or begin with a comma. At scale 2 a sprite covers 40 px, reaching 20 px to each
    // side of its centre.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "scale": )" + std::to_string(scale) + R"(, "components": [{"type": "SpriteRenderer", "sprite": ")" +
           sprite + "\"" + extra + "}]}";
}

TEST_F(SceneRender, CameraMapsWorldAndScreenBothWays) {
    Load(CameraJson() + R"(, {"name": "Other", "components": [{"type": "Camera"}]})");
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->object().name, "Main Camera");
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    // The camera shows 10 units across 200 px, with the origin at pixel (100, 100). So x is 100 +
    // 5 * 20 = 200, y is 100 - 2.5 * 20 = 50, and z is the distance from the camera at -10.
    Vec3 s = cam->WorldToScreenPoint({5, -2.5f, 0});
    EXPECT_NEAR(s.x, 200, 1e-3f);
    EXPECT_NEAR(s.y, 50, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    Vec3 w = cam->ScreenToWorldPoint({150, 100, 3});
    EXPECT_NEAR(w.x, 2.5f, 1e-4f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
    EXPECT_NEAR(w.z, -7, 1e-4f);  // camera z plus the given z

    // A moved, zoomed, turned camera still round-trips.
    cam->transform().localPosition = {3, 4, -10};
    cam->transform().localRotation = 30;
    cam->orthographicSize = 2;
    Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({1.5f, -0.5f, 0}));
    EXPECT_NEAR(back.x, 1.5f, 1e-4f);
    EXPECT_NEAR(back.y, -0.5f, 1e-4f);

    // Without the tag, the first enabled camera is main; a disabled one is skipped.
    engine->Find("Main Camera")->tag = "Untagged";
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main()->object().name, "Other");
    // An inactive object takes its camera out just as disabling the component does, and with no
    // candidate left main() gives null.
    engine->Find("Other")->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(SceneRender, SortingLayerThenOrderThenHierarchy) {
    // The layer has to be known before the scene is drawn, or the name "Front" would warn and E
    // would sort in the default layer.
    SortingLayers::Add("Front");
    // Four overlapping sprites; the expected winner at each probe is written beside it.
    Load(CameraJson() + "," + SpriteJson("A", "red", -2, 0, 2, R"(, "sortingOrder": 1)") + "," +
         SpriteJson("B", "blue", -2, 0, 2) + "," +  // later, but lower order: under A
         SpriteJson("C", "red", 2, 0, 2) + "," + SpriteJson("D", "blue", 2, 0, 2) + "," +  // same order, later: over C
         SpriteJson("E", "white", 0, 3, 2, R"(, "sortingLayerName": "Front", "sortingOrder": -5)") + "," +
         SpriteJson("F", "red", 0, 3, 2, R"(, "sortingOrder": 100)"));
    // Pixel draws the scene and then reads; the At calls after it read that same image, so a Pixel
    // or Render call has to come first after each change. E wins at (100, 160) with order -5
    // against 100 because the layer is compared before the order.
    EXPECT_TRUE(Near(Pixel(60, 100), kRed));
    EXPECT_TRUE(Near(At(140, 100), kBlue));
    EXPECT_TRUE(Near(At(100, 160), kWhite));
    EXPECT_TRUE(Near(At(100, 30), kBlack));  // the camera's background
}

TEST_F(SceneRender, UnknownSortingLayerWarnsOnceAndDrawsAsDefault) {
    // The fixture's Load fails on a logged warning, and this scene is meant to cause one, so the
    // engine is called directly.
    ASSERT_TRUE(engine->LoadSceneFromText("Test",
                                          R"({"objects": [)" + CameraJson() + "," +
                                              SpriteJson("A", "red", 0, 0, 2, R"(, "sortingLayerName": "Nope")") + "]}",
                                          "t"));
    EXPECT_TRUE(Near(Pixel(100, 100), kRed));
    // A second draw, so that the count of 1 below proves the warning is not repeated for each
    // frame.
    Render();
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 1u);
    EXPECT_TRUE(Log::Contains("Nope"));
}

TEST_F(SceneRender, SpriteColourFlipAndInactiveObjects) {
    Load(CameraJson() + "," + SpriteJson("A", "white", 0, 0, 2, R"(, "color": [0, 1, 0, 0.5])") + "," +
         SpriteJson("Hidden", "red", 2, 2, 2));
    engine->Find("Hidden")->SetActive(false);
    // Half-transparent green over black gives 0.5 * 1 + 0.5 * 0 = 0.5, and the result stays opaque
    // because the background is.
    EXPECT_TRUE(Near(Pixel(100, 100), {0, 0.5f, 0, 1}, 0.02f));
    EXPECT_TRUE(Near(At(140, 140), kBlack));
}

TEST_F(SceneRender, OverlayImageDrawsOverTheWorld) {
    // At scale 10 the sprite fills the whole 200 px screen. The canvas reference equals the target
    // size, so canvas units are pixels and the panel, anchored from 0 to 0.5, covers x from 0 to
    // 100. Even a sorting order of 30000 must not lift a world sprite above it.
    Load(CameraJson() + "," + SpriteJson("Big", "red", 0, 0, 10, R"(, "sortingOrder": 30000)") +
         R"(,
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [200, 200]}],
         "children": [
           {"name": "Panel", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "sprite": "blue"}]}]})");
    EXPECT_TRUE(Near(Pixel(50, 100), kBlue));
    EXPECT_TRUE(Near(At(150, 100), kRed));
}

TEST_F(SceneRender, ARendererMarkedToDrawOverTheUiDoesSo) {
    Load(CameraJson() + "," + SpriteJson("Over", "red", 0, 0, 10, R"(, "drawOverUi": true)") + "," +
         SpriteJson("Under", "white", 0, 0, 10, R"(, "sortingOrder": 5)") +
         R"(,
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [200, 200]}],
         "children": [
           {"name": "Panel", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "sprite": "blue"}]}]})");
    // Confirms that the flag was read from the JSON, so a failure below points to drawing and not
    // to loading.
    ASSERT_TRUE(engine->Find("Over")->GetComponent<SpriteRenderer>()->drawOverUi);
    EXPECT_TRUE(Near(Pixel(50, 100), kRed)) << "over the overlay panel";
    // Over comes first in the scene and has the lower order, 0 against 5, so only the flag can put
    // it on top here.
    EXPECT_TRUE(Near(At(150, 100), kRed)) << "over a world sprite sorted above it";
}

TEST_F(SceneRender, FilledImagesInTheScene) {
    // The documented example through the whole stack, then a linear fill and radial 90.
    Load(CameraJson() + R"(,
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [200, 200]}],
         "children": [
           {"name": "Fill", "components": [
              {"type": "RectTransform", "sizeDelta": [100, 100]},
              {"type": "Image", "sprite": "white", "imageType": "Filled", "fillMethod": "Radial360",
               "fillOrigin": 0, "fillClockwise": true, "fillAmount": 0.25}]}]})");
    // The image spans 50 to 150 on both axes and each probe sits in the middle of one quarter. The
    // fill starts at the bottom and turns clockwise, so a quarter of the circle is the lower left
    // one.
    EXPECT_TRUE(Near(Pixel(75, 75), kWhite));
    EXPECT_TRUE(Near(At(125, 75), kBlack));
    EXPECT_TRUE(Near(At(75, 125), kBlack));
    EXPECT_TRUE(Near(At(125, 125), kBlack));

    auto* img = Get<Image>("Canvas/Fill");
    // Fields changed on the live component must show in the next draw, without a Frame call
    // between. Origin 1 fills from the right, so half the amount covers x from 100 to 150.
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 1;
    img->fillAmount = 0.5f;
    EXPECT_TRUE(Near(Pixel(125, 75), kWhite));
    EXPECT_TRUE(Near(At(75, 75), kBlack));

    // The sweep turns about the corner at (150, 150). Half of its 90 degrees reaches the diagonal,
    // which leaves the upper left triangle filled: (60, 140) is inside and (140, 60) is not.
    img->fillMethod = FillMethod::Radial90;
    img->fillOrigin = 2;  // top right, counter-clockwise from its top edge
    img->fillClockwise = false;
    EXPECT_TRUE(Near(Pixel(60, 140), kWhite));
    EXPECT_TRUE(Near(At(140, 60), kBlack));

    img->fillAmount = 0;
    EXPECT_TRUE(Near(Pixel(100, 100), kBlack));
}

TEST_F(SceneRender, OverrideSpriteAndPreserveAspect) {
    // Added before loading because the scene's JSON refers to it by name. Its red differs from the
    // blue base sprite, so the probes also tell which of the two was drawn.
    engine->assets().Add<Sprite>("wide", Sprite::Create(Texture::Create(200, 100, kRed)));
    Load(CameraJson() + R"(,
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [200, 200]}],
         "children": [
           {"name": "Pic", "components": [
              {"type": "RectTransform", "sizeDelta": [100, 100]},
              {"type": "Image", "sprite": "blue", "overrideSprite": "wide", "preserveAspect": true}]}]})");
    // 2:1 in a 100 px square: 100 x 50, centred.
    EXPECT_TRUE(Near(Pixel(100, 100), kRed));
    // The picture covers y from 75 to 125, so 70 and 130 lie just outside it, while x = 52 is just
    // inside the full width.
    EXPECT_TRUE(Near(At(100, 70), kBlack));
    EXPECT_TRUE(Near(At(100, 130), kBlack));
    EXPECT_TRUE(Near(At(52, 100), kRed));
}

TEST_F(SceneRender, LineRendererWidthAndGradient) {
    Load(CameraJson() + R"(,
        {"name": "Line", "components": [{"type": "LineRenderer", "widthMultiplier": 1,
          "positions": [[-4, 0, 0], [4, 0, 0]],
          "colorGradient": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}]}}]})");
    // 20 px per unit: the stroke is 20 px tall around y = 100, from x = 20 to 180 plus round caps.
    EXPECT_FALSE(Near(Pixel(100, 108), kBlack));
    // The stroke covers y from 90 to 110, so 112 and 87 are just past its edges.
    EXPECT_TRUE(Near(At(100, 112), kBlack));
    EXPECT_TRUE(Near(At(100, 87), kBlack));
    // x = 25 is 5 of 160 px along the line, about 3 percent towards blue, which is why the
    // tolerance is wider than the default.
    EXPECT_TRUE(Near(At(25, 100), kRed, 0.06f));
    EXPECT_TRUE(Near(At(175, 100), kBlue, 0.06f));
    EXPECT_TRUE(Near(At(100, 100), {0.5f, 0, 0.5f, 1}, 0.03f));
    // The cap has a radius of 10 px and reaches back to x = 10.
    EXPECT_FALSE(Near(At(13, 100), kBlack));  // round cap

    auto* line = Get<LineRenderer>("Line");
    line->widthMultiplier = 2;
    // The count must grow before index 2 is set, because setting a point past the end logs an
    // error and adds nothing, as index 7 shows below.
    line->SetPositionCount(3);
    line->SetPosition(2, {4, 4, 0});
    // With the width doubled the stroke reaches y = 120, so 117 is now covered.
    EXPECT_FALSE(Near(Pixel(100, 117), kBlack));
    EXPECT_FALSE(Near(At(180, 180), kBlack));  // the new leg up to (4, 4)
    EXPECT_FALSE(Near(At(184, 104), kBlack));  // the corner stays round and full

    line->SetPosition(7, {0, 0, 0});
    EXPECT_TRUE(Log::Contains("out of range", LogLevel::Error));
    EXPECT_EQ(line->GetPosition(1), Vec3(4, 0, 0));
}

TEST_F(SceneRender, SplineShapeFollowsItsControlPoints) {
    Load(CameraJson() + R"(,
        {"name": "Wire", "position": [0, -2, 0], "components": [{"type": "SpriteShapeController", "width": 0.5,
          "spline": {"points": [[-4, 0, 0], [0, 0, 0], [4, 0, 0]]}}]})");
    // The object sits at y = -2 and the points are local to it, so the wire runs along pixel row
    // 100 - 2 * 20 = 60.
    EXPECT_FALSE(Near(Pixel(100, 60), kBlack));
    EXPECT_TRUE(Near(At(100, 140), kBlack));
    auto* wire = Get<SpriteShapeController>("Wire");
    ASSERT_EQ(wire->spline.GetPointCount(), 3);
    // Moving the middle point to local y = 6 puts it at 6 - 2 = 4 in the world, pixel row 180. The
    // old row at x = 100 must then be empty, so the shape is rebuilt rather than added to.
    wire->spline.SetPosition(1, {0, 6, 0});  // local: the wire now reaches y = 4 in the world
    EXPECT_FALSE(Near(Pixel(100, 180), kBlack));
    EXPECT_TRUE(Near(At(100, 60), kBlack));
}

TEST_F(SceneRender, ParticleSystemPlaysOnAwakeStopsAndSwitchesEmission) {
    Load(CameraJson() + R"(,
        {"name": "Sparkles", "components": [{"type": "ParticleSystem", "seed": 5, "rateOverTime": 50,
          "startLifetime": {"min": 10, "max": 10}, "startSpeed": {"min": 0, "max": 0},
          "startSize": {"min": 2, "max": 2}, "startColor": "#FFFFFF"}]})");
    auto* ps = Get<ParticleSystem>("Sparkles");
    ASSERT_TRUE(ps->isPlaying());
    for (int i = 0; i < 30; ++i) Frame();
    int n = ps->particleCount();
    // Thirty frames of 1/60 s at 50 per second give 25 particles; the margin of 1 allows for
    // rounding in the summed time. The life of 10 s keeps any from dying during the test, and zero
    // speed keeps them near the emitter.
    EXPECT_NEAR(n, 25, 1);
    EXPECT_FALSE(Near(Pixel(100, 100), kBlack));  // soft dots at the emitter

    ps->emission().SetEnabled(false);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_TRUE(ps->isPlaying());

    engine->Find("Sparkles")->SetActive(false);
    // Deactivating the object drops its particles rather than just hiding them.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(Near(Pixel(100, 100), kBlack));
}

// A renderer type from outside this module, to show the sort treats it like its own.
class Marker : public Renderer {
public:
    Color color{0, 1, 0, 1};
    // The quad is built in local units, 2 by 2 around the object's origin, and the object's matrix
    // is handed over with the draw. The null texture leaves the plain vertex colour.
    void Render(RenderContext& ctx) override {
        Mesh& m = ctx.scratch();
        BuildQuad({-1, -1, 2, 2}, {0, 0, 1, 1}, color, m);
        ctx.DrawMesh(nullptr, m, transform().LocalToWorld());
    }
};

TEST_F(SceneRender, RenderersFromOtherModulesSortWithTheRest) {
    // The type has to be registered before loading, since the scene creates its components by type
    // name.
    engine->registry().Register<Marker>("Marker");
    Load(CameraJson() + "," + SpriteJson("S", "red", 0, 0, 2, R"(, "sortingOrder": 2)") +
         R"(, {"name": "M", "components": [{"type": "Marker", "sortingOrder": 1}]})");
    EXPECT_TRUE(Near(Pixel(100, 100), kRed));
    // Order 1 put the marker under the sprite's 2, and 3 puts it above. The change is made after a
    // draw, so the sort must not keep the earlier order.
    Get<Marker>("M")->sortingOrder = 3;
    EXPECT_TRUE(Near(Pixel(100, 100), {0, 1, 0, 1}));
}

TEST_F(SceneRender, SpritesLoadByNameWithSidecarsAndMissingOnesAreReported) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("quillary_render_content_" + std::to_string(::getpid()));
    fs::create_directories(root / "sprites" / "letters");
    {
        std::string error;
        auto t = OffscreenTarget::Create(40, 20, error);
        t->Clear(kRed);
        ASSERT_TRUE(t->SavePng((root / "sprites/letters/baa.png").string(), &error)) << error;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the sidecar is read.
        std::ofstream(root / "sprites/letters/baa.json")
            << R"({"pixelsPerUnit": 20, "pivot": [0, 0], "readable": true})";
    }
    // A name resolves below a root as sprites/<name>.png, with the sidecar beside it under the
    // same name.
    engine->assets().roots = {root.string()};
    auto s = engine->assets().Load<Sprite>("letters/baa");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "letters/baa");
    // 40 x 20 px at 20 pixels per unit gives 2 x 1 units.
    EXPECT_EQ(s->size(), Vec2(2, 1));
    EXPECT_EQ(s->pivot, Vec2(0, 0));
    EXPECT_TRUE(s->texture->isReadable());
    EXPECT_EQ(engine->assets().Load<Texture>("letters/baa"), s->texture);  // one texture, shared

    std::string error;
    EXPECT_FALSE(engine->assets().Load<Sprite>("letters/none", &error));
    EXPECT_NE(error.find("sprites/letters/none.png"), std::string::npos) << error;

    // In a scene, a sprite field names the asset.
    Log::Clear();
    // Load also checks that the log holds no warnings or errors, so it is emptied after the failed
    // lookup above.
    Load(CameraJson() + R"(, {"name": "L", "components": [{"type": "SpriteRenderer", "sprite": "letters/baa"}]})");
    EXPECT_TRUE(Near(Pixel(120, 110), kRed));  // pivot bottom-left at the origin: 40 x 20 px
    // The picture starts at its pivot, x = 100, so a point to the left of that is background.
    EXPECT_TRUE(Near(At(90, 110), kBlack));
    fs::remove_all(root);
}

TEST_F(SceneRender, ScreenshotServiceWritesTheScene) {
    Load(CameraJson() + "," + SpriteJson("A", "red", 0, 0, 2));
    auto* shot = engine->GetService<ScreenshotService>();
    // The service and the function it holds are checked separately, as calling an empty function
    // would throw.
    ASSERT_TRUE(shot && shot->save);
    auto path = (std::filesystem::temp_directory_path() / "quillary_scene_shot.png").string();
    ASSERT_TRUE(shot->save(path));
    std::string error;
    auto tex = Texture::Load(path, error, true);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), kSize);
    EXPECT_TRUE(Near(tex->GetPixel(100, 100), kRed));
    EXPECT_TRUE(Near(tex->GetPixel(10, 10), kBlack));
    std::filesystem::remove(path);
    // A path that cannot be written has to give false and an error naming it, not an exception.
    EXPECT_FALSE(shot->save("/nonexistent-dir/x.png"));
    EXPECT_TRUE(Log::Contains("/nonexistent-dir/x.png", LogLevel::Error));

    auto* map = engine->GetService<PointerMapping>();
    ASSERT_TRUE(map);
    // 2.5 units right of the centre is 100 + 2.5 * 20 = 150 px, the same mapping the camera test
    // uses.
    EXPECT_EQ(map->worldToScreen({2.5f, 0, 0}), Vec2(150, 100));
}

}  // namespace

namespace {

TEST_F(SceneRender, BrokenValuesAreSurvivedAndReportedOnce) {
    // Loaded through the engine itself, because the fixture's Load would fail on the errors this
    // scene is meant to log.
    ASSERT_TRUE(engine->LoadSceneFromText("Test", R"({"objects": [)" + CameraJson() + R"(,
        {"name": "Line", "components": [{"type": "LineRenderer", "widthMultiplier": 1,
          "positions": [[-4, 0, 0], [0, 0, 0], [4, 0, 0]]}]},
        {"name": "Fx", "components": [{"type": "ParticleSystem", "maxParticles": 50, "rateOverTime": 0}]},
        {"name": "Bare", "components": [{"type": "Canvas"}], "children": [
          {"name": "Grid", "components": [{"type": "RectTransform"}, {"type": "GridLayoutGroup", "cellSize": [0, 0]}],
           "children": [{"name": "A", "components": [{"type": "RectTransform"}]}]}]},
        {"name": "Pic", "components": [{"type": "SpriteRenderer", "sprite": "no/such/sprite"}]}]})",
                                          "t"));
    // Counts log entries that contain the text, not how often it occurs within one entry.
    auto count = [](const char* needle) {
        size_t n = 0;
        for (auto& e : Log::Entries()) n += e.message.find(needle) != std::string::npos;
        return n;
    };
    // Taken after loading and before the first frame, so the equal count at the end shows that the
    // frames added no further reports.
    const size_t spriteErrors = count("no/such/sprite");
    EXPECT_GE(spriteErrors, 1u);  // named when the scene loads
    auto* line = Get<LineRenderer>("Line");
    // The broken point is the middle one, so the outer two at x = -4 and 4 can still be joined;
    // pixel 40 below is x = -3 on that line.
    line->SetPosition(1, {std::nanf(""), 1, 0});
    // The request is far above maxParticles and has to stop at the cap of 50.
    Get<ParticleSystem>("Fx")->Emit(1000000000);
    EXPECT_EQ(Get<ParticleSystem>("Fx")->particleCount(), 50);
    for (int i = 0; i < 3; ++i) {
        Frame();
        Render();
    }
    EXPECT_FALSE(Near(At(40, 100), kBlack));  // the stroke still joins the points it can
    EXPECT_EQ(count("has no RectTransform"), 1u);
    EXPECT_EQ(count("no/such/sprite"), spriteErrors);  // and not again every frame
}

}  // namespace

namespace {
class StillScreen : public engine::test::SceneFixture {};
}  // namespace

// A window draws a frame only when it differs from the one it shows: a moved sprite, new
// pixels in a texture it draws, another clear colour, or a forced draw after an expose.
TEST_F(StillScreen, DrawsOnlyWhatChanged) {
    Load(CameraJson() + ", " + SpriteJson("S", "red", 0, 0, 2));
    Frame();
    // Nothing has been drawn to this target yet, so the first call has to draw.
    ASSERT_TRUE(RenderSceneIfChanged(*engine, *target));
    EXPECT_TRUE(Near(At(100, 100), kRed));
    Frame();
    // A frame of engine time alone is not a change, as no visible value moved.
    EXPECT_FALSE(RenderSceneIfChanged(*engine, *target));
    EXPECT_TRUE(RenderSceneIfChanged(*engine, *target, true));

    engine->Find("S")->transform().localPosition = {3, 0, 0};
    EXPECT_TRUE(RenderSceneIfChanged(*engine, *target));
    // The sprite now covers x from 140 to 180, so its old place must show the background again.
    EXPECT_TRUE(Near(At(100, 100), kBlack));
    EXPECT_TRUE(Near(At(160, 100), kRed));
    EXPECT_FALSE(RenderSceneIfChanged(*engine, *target));

    auto sprite = engine->assets().Load<Sprite>("red");
    ASSERT_TRUE(sprite);
    std::vector<uint8_t> blue(100 * 100 * 4, 0);
    // Four bytes per pixel in the order red, green, blue, alpha; red and green stay 0 from the
    // fill.
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    // The texture is the one the object S draws. No object or component changes here, so the
    // comparison has to notice new pixels inside a texture it already knows.
    sprite->texture->UpdatePixels(0, 0, 100, 100, blue.data());
    EXPECT_TRUE(RenderSceneIfChanged(*engine, *target));
    EXPECT_TRUE(Near(At(160, 100), kBlue));

    Get<Camera>("Main Camera")->backgroundColor = kWhite;
    EXPECT_TRUE(RenderSceneIfChanged(*engine, *target));
    EXPECT_TRUE(Near(At(20, 20), kWhite));
    EXPECT_FALSE(RenderSceneIfChanged(*engine, *target));

    // A plain draw (a screenshot) in between leaves what the window shows known as it was.
    Render();
    // The scene is the same as at the false result above, yet this call is expected to draw: the
    // Render between went to the target without the comparison.
    EXPECT_TRUE(RenderSceneIfChanged(*engine, *target));
}
