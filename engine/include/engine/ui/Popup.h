#pragma once
// A popup panel on a canvas. Open() shows it with a pop (scale 0 -> 1 with a small overshoot)
// over a dimmed background that covers the screen and swallows every press beneath it;
// Close() plays the pop in reverse, then deactivates the popup and removes the dim.
// Its buttons act once: after the first click (or once it starts closing) they are inert until
// it opens again, so a double tap on "next" cannot act twice while the popup shrinks away.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Button.h"

namespace engine {

class Popup : public Component, public ClickGate {
public:
    float openDuration = 0.3f;   // seconds
    float closeDuration = 0.3f;  // seconds
    float overshoot = 1.7f;      // back-easing strength; 0 = no overshoot
    Color dimColor{0, 0, 0, 0.6f};
    bool destroyOnClose = false;  // destroy instead of deactivating once closed
    bool buttonsActOnce = true;   // false: buttons stay live while open (a keypad, a hold button)
    Event<> onOpened;             // the open animation finished
    Event<> onClosed;             // the close animation finished

    // Activates the popup (on top of its canvas) and plays the open animation.
    void Open();
    // Plays the close animation, then deactivates (or destroys) it.
    void Close();
    bool isOpen() const { return open_; }
    // The dim behind the popup while it is open, or nullptr.
    Object* background() const { return background_.Get(); }

    // Scale of the back-eased pop at t in 0..1 (0 -> 0, 1 -> 1, above 1 in between).
    static float PopCurve(float t, float overshoot);

    Popup() = default;
    Popup(const Popup& o)
        : Component(o),
          openDuration(o.openDuration),
          closeDuration(o.closeDuration),
          overshoot(o.overshoot),
          dimColor(o.dimColor),
          destroyOnClose(o.destroyOnClose),
          buttonsActOnce(o.buttonsActOnce),
          onOpened(o.onOpened),
          onClosed(o.onClosed),
          restScale_(o.restScale_),
          hasRestScale_(o.hasRestScale_) {}

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

    bool AllowsClick(const Button&) const override { return open_ && !closing_ && !(buttonsActOnce && acted_); }
    void ClickPassed(const Button&) override { acted_ = true; }

private:
    void ShowBackground();
    void RemoveBackground();
    Routine Animate(bool opening);
    Ref<Object> background_;
    bool open_ = false;
    bool closing_ = false;
    bool acted_ = false;  // a button of this opening has fired
    float progress_ = 0;  // 0 closed .. 1 fully open
    Vec3 restScale_{1, 1, 1};
    bool hasRestScale_ = false;
};

// Opens a copy of a popup template: under `parent` when set, else under the first Canvas.
class PopupOpener : public Component {
public:
    Ref<Object> popupPrefab;  // a template ({"template": "Name"}) or any object with a Popup
    Ref<Transform> parent;    // optional

    // The opened copy, or nullptr (logged) when there is no template, parent or Popup.
    Popup* OpenPopup();
    // The last copy opened, while it lives.
    Object* lastPopup() const { return last_.Get(); }

    PopupOpener() = default;
    PopupOpener(const PopupOpener& o) : Component(o), popupPrefab(o.popupPrefab), parent(o.parent) {}

    void Reflect(Reflector& r) override;

private:
    Ref<Object> last_;
};

}  // namespace engine
