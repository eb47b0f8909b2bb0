/*
 * Gives UI components their rectangle, hit test and owning canvas, all read from the object's
 * transform and its chain of parents at each call.
 */
#include "engine/render/Graphic.h"

#include "engine/core/Object.h"
#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    Transform& t = transform();
    return t.isRect() ? static_cast<RectTransform*>(&t) : nullptr;
}

Rect Graphic::localRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Graphic::HitTestLocal(Vec2 local) const {
    return localRect().Contains(local);
}

Canvas* Graphic::canvas() const {
    // The search starts at the object itself, so a canvas there wins over one on a parent.
    for (const Object* o = &object(); o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled() && c->drawsItself()) return c;
    return nullptr;
}

void Graphic::Reflect(Reflector& r) {
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
