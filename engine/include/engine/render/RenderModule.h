#pragma once
// The render module's entry points: registering its components, loaders and system, and
// drawing the live scene into any target (the game window, a headless screenshot).
//
// Drawing order: cameras in increasing depth, each drawing one list of world renderers and
// world-space canvases sorted by sorting layer, then order in layer, then hierarchy order;
// then screen-overlay canvases by sortingOrder (then hierarchy), on top of everything.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Canvas;
class Graphic;

// Registers Camera, SpriteRenderer, LineRenderer, SpriteShapeController, ParticleSystem,
// RectTransform, Canvas, Image, Button, GridLayoutGroup, HorizontalLayoutGroup,
// VerticalLayoutGroup; the Texture and Sprite loaders ("<root>/sprites/NAME.png" plus an
// optional "NAME.json" sidecar); the render system; and the pointer-mapping and screenshot
// services (a screenshot is drawn offscreen at the engine's screen size).
void RegisterRenderModule(Engine& engine);

// Draws the live scenes of `engine` into `target`, clearing it first. Does not present.
void RenderScene(Engine& engine, RenderTarget& target);
// The same for a window that keeps its last frame: draws only when the frame differs from the
// one last drawn this way (or `force`). True when it drew and the window needs presenting.
bool RenderSceneIfChanged(Engine& engine, RenderTarget& target, bool force = false);

// Lays out, hit tests and draws. Owned by the engine (see RegisterRenderModule).
class RenderSystem : public System {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Lays out every canvas for the engine's screen size and runs UI pointer input.
    void EarlyUpdate() override;
    void OnSceneUnloaded() override;

    void Render(RenderTarget& target);
    // For a window: draws the frame only when it differs from the one this call last drew
    // (or `force`, after a resize or an expose). True when it drew; the caller presents.
    // Unless forced, only the part that changed is drawn (see RenderTarget::DrawFrame).
    bool RenderIfChanged(RenderTarget& target, bool force = false);
    // The part of the target the last RenderIfChanged drew (target pixels, y up).
    Rect lastDrawnArea() const;
    // Draws the frame RenderIfChanged last drew, all of it, into another target (to check
    // what a window shows against a full draw).
    void RenderShown(RenderTarget& target);
    // Lays out every canvas for a screen of width x height.
    void Layout(int width, int height);
    Graphic* Raycast(Vec2 screen);
    void RaycastAll(Vec2 screen, std::vector<Graphic*>& out);
    Component* pressedHandler() const;
    // Triangles and batches of the last Render, for benchmarks and tests.
    size_t lastTriangleCount() const;
    size_t lastBatchCount() const;

    static RenderSystem* Of(Engine& engine);

    struct State;  // gathered renderers, canvases and pointer state (internal)

private:
    void Record(int width, int height, bool software);
    bool SameAsShown() const;
    // Where the frame recorded differs from the one shown (target pixels); false when they
    // differ in shape (size, clears, lists) and all must be drawn.
    bool ChangedArea(Rect& area) const;
    void Replay(RenderTarget& target);
    // Draws recorded frame `frame` (0 or 1) as one frame of the target, all or `area` of it.
    void DrawFrame(RenderTarget& target, int frame, const Rect* area);

    std::unique_ptr<State> s_;
    Engine& engine_;
};

}  // namespace engine
