#pragma once
// The root of a piece of UI. A screen-overlay canvas covers the window and draws on top of
// the world; a world-space canvas is placed by its transform and sorts with the world's
// renderers. Graphics draw in hierarchy order within their canvas.
//
// Scaling (overlay): the UI is authored at `referenceResolution` (1920x1080). With the default
// Expand mode the scale is min(width / 1920, height / 1080) pixels per canvas unit, so the
// whole reference area always fits on screen and the canvas grows in the other direction
// (a 4:3 tablet sees 1920 x 1440 units); elements anchored to edges follow the real edges.
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenOverlay, WorldSpace };
QUILLARY_ENUM(RenderMode, "ScreenOverlay", "WorldSpace")

enum class CanvasScaleMode {
    Expand,             // min of the width and height ratios: everything fits
    Shrink,             // max of the ratios: fills the screen, edges may be cut
    MatchWidth,         // width ratio
    MatchHeight,        // height ratio
    ConstantPixelSize,  // 1 pixel per unit
    // Expand, with the reference area turned upright on a portrait screen (1080 x 1920): a
    // phone held upright keeps buttons at the size they have on its side, and the layout
    // re-flows into the tall canvas (see OrientationLayout) instead of shrinking.
    ExpandTurning,
};
QUILLARY_ENUM(CanvasScaleMode, "Expand", "Shrink", "MatchWidth", "MatchHeight", "ConstantPixelSize", "ExpandTurning")

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenOverlay;
    int sortingOrder = 0;                      // overlay canvases: higher on top; world: order in layer
    std::string sortingLayerName = "Default";  // world-space canvases
    bool overrideSorting = false;              // a nested canvas that draws as its own layer
    Vec2 referenceResolution{1920, 1080};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;

    // Pixels per canvas unit for a screen of width x height.
    static float ScaleFor(CanvasScaleMode mode, Vec2 reference, int width, int height);
    // The scale the last layout pass used (1 for world-space canvases).
    float scaleFactor() const { return scaleFactor_; }
    // Not nested in another canvas.
    bool isRootCanvas() const;
    // Draws as its own entry: a root canvas, or a nested one with overrideSorting.
    bool drawsItself() const { return isRootCanvas() || overrideSorting; }
    RectTransform* rectTransform() const;

    // Sizes and places a root overlay canvas for the screen (the layout pass calls it).
    void FitScreen(int width, int height);

    void Reflect(Reflector& r) override;
    // True the first time only: a canvas without a RectTransform is reported once.
    bool FirstMissingRectReport() { return !std::exchange(reportedNoRect_, true); }

private:
    float scaleFactor_ = 1;
    bool reportedNoRect_ = false;
};

}  // namespace engine
