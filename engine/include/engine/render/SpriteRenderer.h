#pragma once
// Draws a sprite at its object's transform, pivot at the object's position.
#include "engine/core/Asset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    Asset<Sprite> sprite;               // nothing is drawn without one
    Color color;                        // multiplies the sprite; alpha fades it
    bool flipX = false, flipY = false;  // mirror about the pivot

    // The sprite's rectangle in the object's local space (world units); empty without a sprite.
    Rect localBounds() const;

    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;
};

}  // namespace engine
