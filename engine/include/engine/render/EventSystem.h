#pragma once
// UI pointer input. Each frame, before any component updates, the render system lays out the
// canvases and hit tests the pointer: the top-most raycast target under it (reverse drawing
// order) takes the press, and the first pointer handler on that object or its parents gets
// the events. A click fires when the pointer is released over the same handler it went down on.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Graphic;
class Component;

struct PointerEventData {
    Vec2 position{0, 0};       // screen pixels, origin bottom-left
    Vec2 pressPosition{0, 0};  // where the press began
    Graphic* hit = nullptr;    // top-most raycast target under the pointer now (may be null)
};

// Implemented by components that react to the pointer (buttons, and any game component).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}     // to the handler that got the press
    virtual void OnPointerClick(const PointerEventData&) {}  // released over the pressed handler
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};

struct EventSystem {
    // True when the pointer is over any raycast target of an active canvas.
    static bool IsPointerOverUI();
    // The top-most raycast target at a screen point, or nullptr.
    static Graphic* Raycast(Vec2 screen);
    // Every raycast target at a screen point, top-most first.
    static std::vector<Graphic*> RaycastAll(Vec2 screen);
    // The handler holding the current press, or nullptr.
    static Component* pressed();
};

}  // namespace engine
