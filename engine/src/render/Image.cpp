#include "engine/render/Image.h"

#include "engine/render/RectTransform.h"

namespace engine {

Sprite* Image::activeSprite() const {
    if (Sprite* o = overrideSprite.Get()) return o;
    return sprite.Get();
}

Rect Image::drawRect() const {
    Rect r = localRect();
    const Sprite* s = activeSprite();
    if (!preserveAspect || !s || s->rect.height <= 0 || r.height <= 0) return r;
    // Fit inside the rect, the spare room split by the pivot as the rect itself is.
    Vec2 pivot = rectTransform() ? rectTransform()->pivot : Vec2(0.5f, 0.5f);
    float aspect = s->rect.width / s->rect.height;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::SetNativeSize() {
    const Sprite* s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // 100 pixels per unit is the canvas's own scale: such a sprite shows at its pixel size.
    rt->SetSize(s->rect.size() * (100.0f / s->pixelsPerUnit));
}

void Image::Render(RenderContext& ctx) {
    Color c = finalColor();
    if (c.a <= 0) return;  // an invisible hit area
    const Sprite* s = activeSprite();
    const Texture* tex = s && s->texture ? s->texture.get() : Texture::White().get();
    Rect uv = s && s->texture ? s->uvRect() : Rect(0, 0, 1, 1);
    Rect r = drawRect();
    if (r.width <= 0 || r.height <= 0) return;
    Mesh& m = ctx.scratch();
    if (type == ImageType::Filled) {
        BuildFilledQuad(r, uv, c, {fillMethod, fillOrigin, fillClockwise, fillAmount}, m);
    } else if (type == ImageType::Sliced && s && s->texture && s->hasBorder()) {
        // Edges keep the size they have at the canvas's own scale (100 units per sprite unit).
        const float unitsPerPixel = 100.0f / s->pixelsPerUnit;
        const glm::vec4 uvPerPixel(1.0f / s->texture->width(), 1.0f / s->texture->height(), 1.0f / s->texture->width(),
                                   1.0f / s->texture->height());
        BuildSlicedQuad(r, uv, s->border * unitsPerPixel, s->border * uvPerPixel, c, m);
    } else
        BuildQuad(r, uv, c, m);
    if (!m.empty()) ctx.DrawMesh(tex, m, transform().LocalToWorld());
}

void Image::Reflect(Reflector& r) {
    r.Field("sprite", sprite);
    r.Field("overrideSprite", overrideSprite);
    Graphic::Reflect(r);
    r.Field("preserveAspect", preserveAspect);
    // Scene files spell the component's own type with "type", so this field goes by another key.
    r.Field("imageType", type);
    r.Field("fillMethod", fillMethod);
    r.Field("fillOrigin", fillOrigin);
    r.Field("fillClockwise", fillClockwise);
    r.Field("fillAmount", fillAmount);
    r.Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine
