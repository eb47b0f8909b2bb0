#pragma once
// Switches the Image on the same object between two sprites (a sound on/off toggle, a
// locked/unlocked badge).
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteSwapper : public Component {
public:
    Asset<Sprite> normalSprite;
    Asset<Sprite> swappedSprite;
    bool swapped = false;  // shows swappedSprite when true

    // Toggles between the two sprites.
    void Swap();
    void SetSwapped(bool on);
    bool isSwapped() const { return swapped; }

    SpriteSwapper() = default;
    SpriteSwapper(const SpriteSwapper& o)
        : Component(o), normalSprite(o.normalSprite), swappedSprite(o.swappedSprite), swapped(o.swapped) {}

    void OnCreate() override;
    // Applies a `swapped` changed by name (scripts, animation) before drawing.
    void OnLateUpdate() override;
    void Reflect(Reflector& r) override;

private:
    void Apply();
    int applied_ = -1;  // the state last written to the Image
};

}  // namespace engine
