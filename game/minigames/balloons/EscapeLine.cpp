/*
 * Reduces the corners of the active buttons to one world height, the lowest corner less the
 * margin. It is worked out anew on each call, so it follows changes in the camera, the layout and
 * which buttons are active.
 */
#include "game/minigames/balloons/EscapeLine.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"

namespace game {

bool EscapeLine::Height(float& y) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    bool found = false;
    for (const auto& ref : below) {
        const engine::RectTransform* rect = ref.Get();
        if (!rect || !rect->object().activeInHierarchy()) continue;
        engine::Vec3 c[4];
        rect->GetWorldCorners(c);
        // Overlay canvases lay out in screen pixels; a world canvas is in world units already.
        const engine::Canvas* canvas = rect->object().GetComponentInParent<engine::Canvas>();
        const bool overlay = canvas && canvas->renderMode == engine::RenderMode::ScreenOverlay;
        for (const engine::Vec3& corner : c) {
            const float world = overlay ? camera->ScreenToWorldPoint(corner).y : corner.y;
            y = found ? std::min(y, world) : world;
            found = true;
        }
    }
    // With the lowest corner at 4 and a margin of 0.1 the line lies at 3.9. Without an active
    // button y is left unwritten.
    if (found) y -= margin;
    return found;
}

void EscapeLine::Reflect(engine::Reflector& r) {
    r.Field("below", below);
    r.Field("margin", margin);
    r.Field("fadeDistance", fadeDistance);
}

}  // namespace game
