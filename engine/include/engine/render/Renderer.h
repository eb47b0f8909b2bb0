#pragma once
// The base of every component that draws in the world: sprites, lines, spline shapes,
// particles, and other modules' renderers (world text). The render system gathers the enabled
// renderers of active objects each frame, sorts them by sorting layer, then order in layer,
// then hierarchy order, and calls Render once per camera.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;  // higher draws later (on top) within a layer
    // Drawn after the screen-space UI, through the main camera, in the same sorting: for an
    // effect that must be seen above a popup and its dim (a celebration's confetti).
    bool drawOverUi = false;

    // Draws into ctx; ctx.view() maps world units to target pixels. Typically builds a mesh in
    // the object's local space and calls ctx.DrawMesh(texture, mesh, transform().LocalToWorld()).
    virtual void Render(RenderContext& ctx) = 0;

    // Position of the sorting layer in SortingLayers (unknown names count as "Default").
    int sortingLayerIndex() const;

    void Reflect(Reflector& r) override;

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;
};

// Named sorting layers, drawn in list order with "Default" first. Process-wide, like a project
// setting: the game adds its layers once at start.
struct SortingLayers {
    // Index of the layer; an unknown name warns once and counts as "Default" (0).
    static int IndexOf(const std::string& name);
    // Appends a layer (drawn above all before it) and returns its index; an existing name keeps its
    // place.
    static int Add(const std::string& name);
    static const std::vector<std::string>& names();
    // Back to just "Default" (tests).
    static void Reset();
};

}  // namespace engine
