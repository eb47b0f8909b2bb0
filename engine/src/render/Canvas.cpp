/*
 * Fits a canvas rectangle to the screen so its contents can be laid out in reference units.
 * FitScreen takes one uniform scale from ScaleFor, keeps it in scaleFactor_, and writes it to the
 * RectTransform along with a size divided by it, so size times scale gives back the screen's
 * pixels.
 */
#include "engine/render/Canvas.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"

namespace engine {

float Canvas::ScaleFor(CanvasScaleMode mode, Vec2 ref, int width, int height) {
    float sx = ref.x > 0 ? static_cast<float>(width) / ref.x : 1.0f;
    float sy = ref.y > 0 ? static_cast<float>(height) / ref.y : 1.0f;
    float s = 1;
    switch (mode) {
        // A 1920x1080 reference on a 1280x1024 screen gives sx 0.667 and sy 0.948. Expand takes
        // 0.667, making the canvas 1920x1536 units; Shrink takes 0.948, making it 1350x1080.
        case CanvasScaleMode::Expand:
            s = std::min(sx, sy);
            break;
        case CanvasScaleMode::Shrink:
            s = std::max(sx, sy);
            break;
        case CanvasScaleMode::MatchWidth:
            s = sx;
            break;
        case CanvasScaleMode::MatchHeight:
            s = sy;
            break;
        case CanvasScaleMode::ConstantPixelSize:
            s = 1;
            break;
        // A 1920x1080 reference on a 1080x1920 screen scales by 1 here, where Expand would give
        // 0.5625.
        case CanvasScaleMode::ExpandTurning:
            // The reference's long side goes along the screen's long side.
            if ((height > width) != (ref.y > ref.x))
                s = std::min(ref.y > 0 ? static_cast<float>(width) / ref.y : 1.0f,
                             ref.x > 0 ? static_cast<float>(height) / ref.x : 1.0f);
            else
                s = std::min(sx, sy);
            break;
    }
    // A zero-sized screen would give scale 0, and FitScreen divides by this result.
    return s > 0 ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so this canvas never counts itself, and disabled canvases
    // above it are passed over.
    for (const Object* o = object().parentObject(); o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const {
    Transform& t = transform();
    return t.isRect() ? static_cast<RectTransform*>(&t) : nullptr;
}

void Canvas::FitScreen(int width, int height) {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode != RenderMode::ScreenOverlay) {
        scaleFactor_ = 1;
        return;
    }
    float s = ScaleFor(scaleMode, referenceResolution, width, height);
    scaleFactor_ = s;
    // Canvas units times the scale are screen pixels: children's world positions are pixels.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {static_cast<float>(width) / s, static_cast<float>(height) / s};
    rt->localPosition = {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0};
    rt->localRotation = 0;
    rt->localScale = {s, s, 1};
}

void Canvas::Reflect(Reflector& r) {
    r.Field("renderMode", renderMode);
    r.Field("sortingOrder", sortingOrder);
    r.Field("sortingLayerName", sortingLayerName);
    r.Field("overrideSorting", overrideSorting);
    r.Field("referenceResolution", referenceResolution);
    r.Field("scaleMode", scaleMode);
}

}  // namespace engine
