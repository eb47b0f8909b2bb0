/*
 * Sets the orthographic size of the camera each frame, so a changed screen shape takes effect at
 * once.
 */
#include "game/common/CameraFit.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

void CameraFit::Fit() {
    auto* camera = object().GetComponent<engine::Camera>();
    if (!camera) return;
    const float aspect = camera->aspect();
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(aspect > 0)) return;
    const float width = aspect < 1 && uprightMinWidth > 0 ? uprightMinWidth : minWidth;
    // The size is half the view height. With the defaults, aspect 1.6 gives max(10, 10) / 2 = 5,
    // and aspect 0.5 gives max(10, 32) / 2 = 16.
    camera->orthographicSize = std::max(minHeight, width / aspect) / 2;
}

void CameraFit::Reflect(engine::Reflector& r) {
    r.Field("minWidth", minWidth);
    r.Field("minHeight", minHeight);
    r.Field("uprightMinWidth", uprightMinWidth);
}

}  // namespace game
