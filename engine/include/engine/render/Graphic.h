#pragma once
// The base of UI elements that draw inside a canvas (images; other modules' UI text). A
// graphic draws in its RectTransform's rect and, when raycastTarget is on, catches the pointer
// there, so whatever lies under it on screen cannot be pressed.
#include <utility>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color;                // multiplies what is drawn
    bool raycastTarget = true;  // catches the pointer

    // Runtime look set by buttons (pressed, disabled); multiplies `color`, not saved.
    Color tint;
    Color finalColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

    // Draws into ctx; ctx.view() maps the canvas's world units to target pixels (for overlay
    // canvases world units are screen pixels). Draw in the local rect through
    // transform().LocalToWorld().
    virtual void Render(RenderContext& ctx) = 0;
    // Whether a point in this object's local space hits it; the rect by default.
    virtual bool HitTestLocal(Vec2 local) const;

    // The object's RectTransform, or nullptr under a plain Transform.
    RectTransform* rectTransform() const;
    // The local rect drawn and hit (empty without a RectTransform).
    Rect localRect() const;
    // The nearest canvas at or above this object that draws itself.
    Canvas* canvas() const;

    void Reflect(Reflector& r) override;
    // True the first time only: a graphic outside every canvas is not drawn, and says so once.
    bool FirstOrphanReport() { return !std::exchange(reportedOrphan_, true); }

protected:
    Graphic() = default;
    Graphic(const Graphic& o) : Component(o), color(o.color), raycastTarget(o.raycastTarget) {}

private:
    bool reportedOrphan_ = false;
};

}  // namespace engine
