/*
 * Shows one of two sprites on the object's Image according to `swapped`. Swap and SetSwapped apply
 * a change at once, while OnLateUpdate picks up writes made straight to the field.
 */
#include "engine/ui/SpriteSwapper.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace engine {

void SpriteSwapper::Swap() {
    SetSwapped(!swapped);
}

void SpriteSwapper::SetSwapped(bool on) {
    swapped = on;
    Apply();
}

void SpriteSwapper::Apply() {
    Image* image = object().GetComponent<Image>();
    if (!image) {
        if (applied_ != -2) Log::Warning("SpriteSwapper on '" + object().Path() + "' has no Image to change");
        applied_ = -2;  // warn once
        return;
    }
    image->sprite = swapped ? swappedSprite : normalSprite;
    applied_ = swapped ? 1 : 0;
}

void SpriteSwapper::OnCreate() {
    Apply();
}

void SpriteSwapper::OnLateUpdate() {
    // applied_ remembers what was last shown, so the sprite is reassigned only on a change; -2 (no
    // Image) stops the per-frame retries, though SetSwapped still tries again.
    if (applied_ != -2 && applied_ != (swapped ? 1 : 0)) Apply();
}

void SpriteSwapper::Reflect(Reflector& r) {
    r.Field("normalSprite", normalSprite);
    r.Field("swappedSprite", swappedSprite);
    r.Field("swapped", swapped);
    r.Method("Swap", &SpriteSwapper::Swap);
    r.Method("SetSwapped", &SpriteSwapper::SetSwapped);
}

}  // namespace engine
