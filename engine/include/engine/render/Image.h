#pragma once
// A UI image: a sprite (or plain colour) in its rect, whole or partly filled.
#include "engine/core/Asset.h"
#include "engine/render/Geometry.h"
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace engine {

// Sliced: a sprite with a border keeps its edges and corners at their size (rounded buttons and
// cards of any size from one sprite); without a border it draws as Simple.
enum class ImageType { Simple, Filled, Sliced };
QUILLARY_ENUM(ImageType, "Simple", "Filled", "Sliced")

class Image : public Graphic {
public:
    Asset<Sprite> sprite;
    Asset<Sprite> overrideSprite;        // shown instead of `sprite` when set
    bool preserveAspect = false;         // fit the sprite's aspect inside the rect
    ImageType type = ImageType::Simple;  // reflected as "imageType" ("type" names the component in scene files)
    FillMethod fillMethod = FillMethod::Radial360;  // see FillSettings for origins
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // 0..1, for Filled images

    // overrideSprite when set, else sprite (may be null: a plain colour rectangle).
    Sprite* activeSprite() const;
    // The local rectangle actually drawn (the rect, narrowed when preserveAspect).
    Rect drawRect() const;
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;
};

}  // namespace engine
