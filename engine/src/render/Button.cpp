/*
 * Turns pointer events into clicks and a pressed look. A click, from the pointer or from Press(),
 * goes through Fire(), which asks the enabled ClickGates on this object and its ancestors before
 * onClick runs. Tint, sprite and scale are set in ApplyLook(), which notes in swappedSprite_ and
 * shrunk_ what it has changed so that it can undo it.
 */
#include "engine/render/Button.h"

#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace engine {

Button::Button(const Button& o)
    : Component(o),
      PointerHandler(o),
      onClick(o.onClick),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor),
      pressedScale(o.pressedScale),
      pressedSprite(o.pressedSprite) {}

void Button::OnCreate() {
    // A graphic that is already assigned wins over the one found on this object.
    if (!targetGraphic) targetGraphic = object().GetComponent<Graphic>();
}

void Button::Press() {
    if (interactable) Fire();
}

void Button::Fire() {
    // Gates are few and clicks rare, so they are looked up on each click.
    ClickGate* gates[8];
    int count = 0;
    for (Object* o = &object(); o; o = o->parentObject())
        for (const auto& c : o->components())
            if (auto* gate = dynamic_cast<ClickGate*>(c.get()); gate && c->enabled()) {
                // One refusal ends the click before any gate gets ClickPassed, because the gates
                // are told only after the whole walk up the parents.
                if (!gate->AllowsClick(*this)) return;
                if (count < 8) gates[count++] = gate;
            }
    for (int i = 0; i < count; ++i) gates[i]->ClickPassed(*this);
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    down_ = over_ = true;
    ApplyLook(true);  // visible in the frame of the touch
}

void Button::OnPointerUp(const PointerEventData&) {
    down_ = false;
    ApplyLook(false);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (interactable && isActiveAndEnabled()) Fire();
}

void Button::OnLateUpdate() {
    // Works the look out again from current state, so a change to interactable or a colour shows
    // without a pointer event.
    ApplyLook(isPressed() && interactable);
}

void Button::OnDisable() {
    down_ = over_ = false;
    ApplyLook(false);
}

void Button::ApplyLook(bool pressedLook) {
    if (Graphic* g = targetGraphic.Get())
        g->tint = !interactable ? disabledColor : pressedLook ? pressedColor : normalColor;
    // swappedSprite_ is tested too, so an override set earlier is still removed if pressedSprite
    // has been cleared since.
    if (pressedSprite || swappedSprite_)
        if (auto* image = dynamic_cast<Image*>(targetGraphic.Get())) {
            const bool want = pressedLook && pressedSprite;
            if (want != swappedSprite_) image->overrideSprite = want ? pressedSprite : Asset<Sprite>{};
            swappedSprite_ = want;
        }
    Transform& t = transform();
    if (pressedLook && !shrunk_) {
        // The scale is saved once per press, guarded by shrunk_, so repeated calls do not shrink
        // it further: x of 2 with pressedScale 0.9 stays at 1.8, then returns to 2.
        normalScale_ = t.localScale;
        t.localScale = {normalScale_.x * pressedScale, normalScale_.y * pressedScale, normalScale_.z};
        shrunk_ = true;
    } else if (!pressedLook && shrunk_) {
        t.localScale = normalScale_;
        shrunk_ = false;
    }
}

void Button::Reflect(Reflector& r) {
    r.Field("onClick", onClick);
    r.Field("interactable", interactable);
    r.Field("targetGraphic", targetGraphic);
    r.Field("normalColor", normalColor);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
    r.Field("pressedScale", pressedScale);
    r.Field("pressedSprite", pressedSprite);
    r.Method("Press", &Button::Press);
}

}  // namespace engine
