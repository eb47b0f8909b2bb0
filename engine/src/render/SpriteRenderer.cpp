/*
 * Draws one sprite as a tinted quad placed by the object's transform, and reports its local bounds
 * with the same flips taken into account.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Geometry.h"

namespace engine {

Rect SpriteRenderer::localBounds() const {
    const Sprite* s = sprite.Get();
    if (!s) return {};
    Rect b = s->bounds();
    // Mirrors about the pivot: a span from -0.25 to 0.75 becomes -0.75 to 0.25.
    if (flipX) b.x = -b.xMax();
    if (flipY) b.y = -b.yMax();
    return b;
}

void SpriteRenderer::Render(RenderContext& ctx) {
    const Sprite* s = sprite.Get();
    if (!s || !s->texture || color.a <= 0) return;
    Mesh& m = ctx.scratch();
    BuildSpriteQuad(*s, color, flipX, flipY, m);
    ctx.DrawMesh(s->texture.get(), m, transform().LocalToWorld());
}

void SpriteRenderer::Reflect(Reflector& r) {
    r.Field("sprite", sprite);
    r.Field("color", color);
    r.Field("flipX", flipX);
    r.Field("flipY", flipY);
    Renderer::Reflect(r);
}

}  // namespace engine
