/*
 * Wires rendering into an engine: component types by name, loaders and locators for images, the
 * render system, and the services for pointer mapping and screenshots. The loaders share one path
 * rule and report failure as a null result plus an error text. RegisterRenderModule has to run
 * before the scene functions at the end, which otherwise only clear the target to black. Its
 * callbacks hold on to the engine or its asset registry, so both must outlive them.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LayoutGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeController.h"

namespace engine {

namespace {
// "letters/baa" -> "sprites/letters/baa.png"; a name with its own extension keeps it.
std::string ImagePathFor(const std::string& name) {
    auto dot = name.find_last_of('.');
    auto slash = name.find_last_of('/');
    // A dot counts only after the last slash: "v1.2/baa" has no extension and becomes
    // "sprites/v1.2/baa.png".
    bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return "sprites/" + name + (hasExt ? "" : ".png");
}

std::string Roots(const AssetRegistry& assets) {
    std::string out;
    for (auto& r : assets.roots) out += (out.empty() ? "" : ", ") + r;
    // Used in error texts, where an empty list would read as a missing word.
    return out.empty() ? "(none)" : out;
}
}  // namespace

void RegisterRenderModule(Engine& engine) {
    auto& reg = engine.registry();
    reg.Register<Camera>("Camera");
    reg.Register<SpriteRenderer>("SpriteRenderer");
    reg.Register<LineRenderer>("LineRenderer");
    reg.Register<SpriteShapeController>("SpriteShapeController");
    reg.Register<ParticleSystem>("ParticleSystem");
    reg.Register<RectTransform>("RectTransform");
    reg.Register<Canvas>("Canvas");
    reg.Register<Image>("Image");
    reg.Register<Button>("Button");
    reg.Register<GridLayoutGroup>("GridLayoutGroup");
    reg.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    reg.Register<VerticalLayoutGroup>("VerticalLayoutGroup");

    AssetRegistry& assets = engine.assets();
    assets.RegisterLoader<Texture>([&assets](const std::string& name, std::string& error) -> std::shared_ptr<Texture> {
        std::string rel = ImagePathFor(name);
        std::string path = assets.Resolve(rel);
        if (path.empty()) {
            error = "texture '" + name + "': no " + rel + " in the content folders (" + Roots(assets) + ")";
            return nullptr;
        }
        SpriteImportSettings settings;
        // Settings that cannot be read fail the load instead of falling back to defaults; the
        // reader gets the error string to fill.
        if (!ReadSpriteImportSettings(SidecarPathFor(path), settings, error)) return nullptr;
        auto tex = Texture::Load(path, error, settings.readable);
        if (tex) tex->filterMode = settings.filterMode;
        return tex;
    });
    assets.RegisterLoader<Sprite>([&assets](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
        std::string rel = ImagePathFor(name);
        std::string path = assets.Resolve(rel);
        if (path.empty()) {
            error = "sprite '" + name + "': no " + rel + " in the content folders (" + Roots(assets) + ")";
            return nullptr;
        }
        SpriteImportSettings settings;
        // The texture loader reads the same settings again for itself, but uses only readable and
        // filterMode; the sprite needs them here for SpriteFromSettings.
        if (!ReadSpriteImportSettings(SidecarPathFor(path), settings, error)) return nullptr;
        // Sprites of one image share its texture through the registry's cache.
        auto tex = assets.Load<Texture>(name, &error);
        // The nested load was given the same error string, so no text is added here.
        if (!tex) return nullptr;
        return SpriteFromSettings(tex, settings, SidecarPathFor(path), name, error);
    });

    // Answers whether a name resolves without loading the image. It builds the path as the loaders
    // do, so the two agree on which names exist.
    auto locateImage = [&assets](const std::string& name, std::string& error) {
        std::string rel = ImagePathFor(name);
        if (!assets.Resolve(rel).empty()) return true;
        error = "no " + rel + " in the content folders (" + Roots(assets) + ")";
        return false;
    };
    assets.RegisterLocator<Texture>(locateImage);
    assets.RegisterLocator<Sprite>(locateImage);

    engine.AddSystem(std::make_unique<RenderSystem>(engine));

    engine.SetService(std::make_unique<PointerMapping>(PointerMapping{[](const Vec3& world) -> Vec2 {
        // Looked up on each call, so a change of main camera takes effect at once. Without a
        // camera, world x and y pass through as screen coordinates.
        Camera* cam = Camera::main();
        if (!cam) return {world.x, world.y};
        Vec3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }}));
    Engine* e = &engine;
    engine.SetService(std::make_unique<ScreenshotService>(ScreenshotService{[e](const std::string& path) {
        std::string error;
        auto target = OffscreenTarget::Create(e->screenWidth(), e->screenHeight(), error);
        if (!target) {
            Log::Error("Render: screenshot '" + path + "': " + error);
            return false;
        }
        // This goes through RenderSystem::Render, which marks the shown frame as unknown, so a
        // window's next RenderIfChanged draws in full.
        RenderScene(*e, *target);
        return target->SavePng(path);
    }}));
}

void RenderScene(Engine& engine, RenderTarget& target) {
    RenderSystem* rs = RenderSystem::Of(engine);
    if (!rs) {
        static bool told = false;  // once, not every frame of a window
        if (!told) Log::Error("Render: RenderScene needs RegisterRenderModule first");
        told = true;
        target.Clear(Color::Black());
        return;
    }
    rs->Render(target);
}

// The result tells whether the target was drawn. Without a render system the black clear counts as
// drawing, so it is true.
bool RenderSceneIfChanged(Engine& engine, RenderTarget& target, bool force) {
    RenderSystem* rs = RenderSystem::Of(engine);
    if (!rs) {
        RenderScene(engine, target);
        return true;
    }
    return rs->RenderIfChanged(target, force);
}

}  // namespace engine
