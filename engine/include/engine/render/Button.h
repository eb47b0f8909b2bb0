#pragma once
// A button: a click event, an interactable switch and a pressed look (a tint on its target
// graphic, a pressed sprite when given, and a slight shrink while the finger is on it).
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/EventSystem.h"
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace engine {

class Button;

// A component on a button's object or above it that may hold the button's clicks back (a popup
// on its way out). Every gate on the way up is asked; the click fires only when all allow it,
// and then each is told.
class ClickGate {
public:
    virtual bool AllowsClick(const Button& button) const = 0;
    virtual void ClickPassed(const Button& button) = 0;

protected:
    ~ClickGate() = default;
};

class Button : public Component, public PointerHandler {
public:
    Event<> onClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted; defaults to the graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;   // of the normal scale, while pressed
    Asset<Sprite> pressedSprite;  // shown on the target image while pressed; none = same sprite

    // Held down with the pointer still over it.
    bool isPressed() const { return down_ && over_; }
    // Fires onClick as a tap would (for scripts and tests); nothing when not interactable.
    void Press();

    Button() = default;
    Button(const Button& o);

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPointerEnter(const PointerEventData&) override { over_ = true; }
    void OnPointerExit(const PointerEventData&) override { over_ = false; }

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    void ApplyLook(bool pressedLook);
    // Fires onClick unless a gate above holds it back.
    void Fire();
    bool down_ = false, over_ = false, shrunk_ = false, swappedSprite_ = false;
    Vec3 normalScale_{1, 1, 1};
};

}  // namespace engine
