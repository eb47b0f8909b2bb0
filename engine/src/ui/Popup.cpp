/*
 * Opens and closes a popup with a pop animation over a dimmed background, and lets a PopupOpener
 * create one from a prefab. Open and Close set the state flags and start the same Animate routine
 * in opposite directions; it moves progress_ between 0 and 1 and derives both the popup's scale
 * and the dim's alpha from it. The dim is a separate object under the canvas, so each way out,
 * whether closing, disabling or destroying, has to remove it.
 */
#include "engine/ui/Popup.h"

#include <algorithm>
#include <cmath>

#include "UiTemplates.h"
#include "engine/core/Engine.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
constexpr const char* kDimTemplate = "UI.PopupBackground";
// Anchors from 0 to 1 with no size delta stretch the dim over the whole canvas, and as a raycast
// target it takes the pointer hits meant for what lies behind.
constexpr const char* kDimJson = R"({"name": "PopupBackground", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#00000099", "raycastTarget": true}]})";

// A zero scale would make the popup's matrix singular for hit tests.
constexpr float kMinScale = 1e-4f;

// The outermost enabled canvas at or above `o`.
Canvas* RootCanvasOf(Object& o) {
    Canvas* found = nullptr;
    for (Object* p = &o; p; p = p->parentObject())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}
}  // namespace

float Popup::PopCurve(float t, float overshoot) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Back ease-out: overshoots above 1 shortly before settling.
    const float u = t - 1;
    // With overshoot 2, t = 0 gives 1 - 3 + 2 = 0, t = 0.5 gives 1 - 0.375 + 0.5 = 1.125, and t =
    // 1 gives 1.
    return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
}

void Popup::OnCreate() {
    // Open may run before OnCreate, so whichever comes first records the scale, before any
    // animation has changed it.
    if (!hasRestScale_) {
        restScale_ = transform().localScale;
        hasRestScale_ = true;
    }
}

void Popup::Open() {
    // A popup that is still closing may be opened again; Animate then turns back from the current
    // progress.
    if (open_ && !closing_) return;
    Object& o = object();
    if (!hasRestScale_) {
        restScale_ = transform().localScale;
        hasRestScale_ = true;
    }
    o.SetActive(true);
    if (!o.activeInHierarchy()) {
        Log::Warning("Popup '" + o.Path() + "' cannot open: a parent is inactive");
        return;
    }
    open_ = true;
    closing_ = false;
    acted_ = false;
    ShowBackground();
    StopRoutine("PopupAnimation");
    StartRoutine("PopupAnimation", Animate(true));
}

void Popup::Close() {
    if (!open_ || closing_) return;
    closing_ = true;
    StopRoutine("PopupAnimation");
    StartRoutine("PopupAnimation", Animate(false));
}

void Popup::ShowBackground() {
    // Reopening during a close finds the old dim still there and keeps it.
    if (background_) return;
    Engine& engine = Engine::Current();
    Canvas* canvas = RootCanvasOf(object());
    // If the popup itself holds the outermost canvas, there is no branch below that canvas to put
    // the dim beside, and the parent walk further down would run off the top.
    if (!canvas || &canvas->object() == &object()) {
        Log::Warning("Popup '" + object().Path() + "' is not inside a Canvas: no dimmed background");
        return;
    }
    // The popup's branch right under the canvas goes on top, the dim just below it.
    Object* top = &object();
    while (top->parentObject() != &canvas->object()) top = top->parentObject();
    top->transform().SetAsLastSibling();
    Object* tpl = UiTemplate(engine, kDimTemplate, kDimJson);
    if (!tpl) return;
    Object* dim = engine.Instantiate(*tpl, &canvas->transform());
    dim->name = object().name + " Background";
    if (auto* image = dim->GetComponent<Image>()) {
        // Starts transparent; Animate raises the alpha towards dimColor.a along with the progress.
        image->color = {dimColor.r, dimColor.g, dimColor.b, 0};
        image->raycastTarget = true;
    }
    // The branch's own index puts the dim just before it: with the branch at 2 and the new dim at
    // 3, the two change places.
    dim->transform().SetSiblingIndex(top->transform().GetSiblingIndex());
    background_ = dim;
}

void Popup::RemoveBackground() {
    if (Object* dim = background_.Get()) Engine::Current().Destroy(dim);
    background_.Reset();
}

Routine Popup::Animate(bool opening) {
    Clock& clock = Engine::Current().clock();
    // Reversing mid-way (closing while it pops) goes back from where it is, at the same speed.
    const float from = progress_, to = opening ? 1.0f : 0.0f;
    // Time shrinks with the distance left: closing from progress 0.4 with a closeDuration of 0.2
    // takes 0.08 seconds.
    const float seconds = (opening ? openDuration : closeDuration) * std::fabs(to - from);
    const int64_t start = clock.timeUs();
    const int64_t total = std::max<int64_t>(0, std::llround(static_cast<double>(seconds) * 1e6));
    for (;;) {
        // The first step is applied before any wait, so a zero duration reaches its end without
        // waiting for a frame.
        const float t = total > 0 ? std::min(1.0f, static_cast<float>(clock.timeUs() - start) / total) : 1.0f;
        progress_ = from + (to - from) * t;
        const float k = std::max(kMinScale, PopCurve(progress_, overshoot));
        transform().localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
        if (Object* dim = background_.Get())
            if (auto* image = dim->GetComponent<Image>()) image->color.a = dimColor.a * progress_;
        if (t >= 1) break;
        co_await NextFrame();
    }
    if (opening) {
        onOpened.Invoke();
        co_return;
    }
    transform().localScale = restScale_;
    // Cleared before the object is deactivated, so OnDisable finds a closed popup, and before
    // onClosed, so its handlers do too.
    open_ = closing_ = false;
    progress_ = 0;
    RemoveBackground();
    onClosed.Invoke();
    if (destroyOnClose)
        Engine::Current().Destroy(&object());
    else
        object().SetActive(false);
}

void Popup::OnDisable() {
    // Deactivated mid-animation or from outside: nothing may stay dimmed or shrunk.
    if (open_) transform().localScale = restScale_;
    // Without this reset, the next Open would take the popup for open and return early. onClosed
    // is not invoked on this path.
    open_ = closing_ = false;
    progress_ = 0;
    RemoveBackground();
}

void Popup::OnDestroy() {
    // The dim is a child of the canvas, not of the popup, so it would otherwise stay behind.
    RemoveBackground();
}

void Popup::Reflect(Reflector& r) {
    r.Field("openDuration", openDuration);
    r.Field("closeDuration", closeDuration);
    r.Field("overshoot", overshoot);
    r.Field("dimColor", dimColor);
    r.Field("destroyOnClose", destroyOnClose);
    r.Field("buttonsActOnce", buttonsActOnce);
    r.Field("onOpened", onOpened);
    r.Field("onClosed", onClosed);
    r.Method("Open", &Popup::Open);
    r.Method("Close", &Popup::Close);
}

// ---- PopupOpener ----

Popup* PopupOpener::OpenPopup() {
    Engine& engine = Engine::Current();
    const Object* prefab = popupPrefab.Get();
    if (!prefab) {
        Log::Error("PopupOpener on '" + object().Path() + "': popupPrefab is not set");
        return nullptr;
    }
    // An explicit parent comes first; otherwise the popup goes under whichever canvas the engine
    // finds.
    Transform* under = parent.Get();
    if (!under) {
        Canvas* canvas = engine.FindObjectOfType<Canvas>();
        if (!canvas) {
            Log::Error("PopupOpener on '" + object().Path() + "': no Canvas to open '" + prefab->name + "' in");
            return nullptr;
        }
        under = &canvas->transform();
    }
    // Checked on the prefab, so a wrong one leaves no stray copy in the scene and the component
    // lookup on the copy can be relied on.
    if (!prefab->GetComponent<Popup>()) {
        Log::Error("PopupOpener on '" + object().Path() + "': popupPrefab '" + prefab->name + "' has no Popup");
        return nullptr;
    }
    Object* copy = engine.Instantiate(*prefab, under);
    last_ = copy;
    Popup* popup = copy->GetComponent<Popup>();
    popup->Open();
    // Returned even if Open refused because a parent is inactive, so a non-null result does not
    // prove that the popup is showing.
    return popup;
}

void PopupOpener::Reflect(Reflector& r) {
    r.Field("popupPrefab", popupPrefab);
    r.Field("parent", parent);
    r.Method("OpenPopup", &PopupOpener::OpenPopup);
}

}  // namespace engine
