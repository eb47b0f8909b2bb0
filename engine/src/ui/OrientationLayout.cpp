/*
 * Switches a RectTransform between its authored landscape layout and a set of portrait overrides.
 * OnCreate records the landscape values, then each late update compares the screen's shape with
 * applied_ and calls Apply only on a change. Since Apply writes whole values from one set or the
 * other, repeated turns do not accumulate.
 */
#include "engine/ui/OrientationLayout.h"

#include "engine/core/Engine.h"
#include "engine/render/LayoutGroup.h"
#include "engine/render/RectTransform.h"

namespace engine {

void OrientationLayout::OnCreate() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) {
        Log::Error("OrientationLayout on '" + object().Path() + "' needs a RectTransform");
        return;
    }
    landAnchorMin_ = rt->anchorMin;
    landAnchorMax_ = rt->anchorMax;
    landPosition_ = rt->anchoredPosition;
    landSize_ = rt->sizeDelta;
    landScale_ = rt->localScale;
    if (auto* grid = object().GetComponent<GridLayoutGroup>()) landColumns_ = grid->constraintCount;
    // Applies the right layout at once; this must come after the landscape values are recorded, as
    // Apply reads them.
    OnLateUpdate();
}

void OrientationLayout::OnLateUpdate() {
    Engine& engine = Engine::Current();
    // A square screen counts as landscape.
    const bool portrait = engine.screenHeight() > engine.screenWidth();
    if (applied_ != (portrait ? 1 : 0)) Apply(portrait);
}

void OrientationLayout::Apply(bool portrait) {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) return;
    applied_ = portrait ? 1 : 0;
    // An override that is switched off falls back to the landscape value, even in portrait.
    rt->anchorMin = portrait && setAnchors ? anchorMin : landAnchorMin_;
    rt->anchorMax = portrait && setAnchors ? anchorMax : landAnchorMax_;
    rt->anchoredPosition = portrait && setPosition ? anchoredPosition : landPosition_;
    rt->sizeDelta = portrait && setSize ? sizeDelta : landSize_;
    // A scale of 0 or less means no override; z keeps its landscape value either way.
    rt->localScale = portrait && scale > 0 ? Vec3(scale, scale, landScale_.z) : landScale_;
    if (auto* grid = object().GetComponent<GridLayoutGroup>(); grid && gridColumns > 0)
        grid->constraintCount = portrait ? gridColumns : landColumns_;
}

void OrientationLayout::Reflect(Reflector& r) {
    r.Field("setAnchors", setAnchors);
    r.Field("anchorMin", anchorMin);
    r.Field("anchorMax", anchorMax);
    r.Field("setPosition", setPosition);
    r.Field("anchoredPosition", anchoredPosition);
    r.Field("setSize", setSize);
    r.Field("sizeDelta", sizeDelta);
    r.Field("scale", scale);
    r.Field("gridColumns", gridColumns);
}

}  // namespace engine
