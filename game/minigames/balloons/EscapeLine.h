#pragma once
// Where a rising balloon gets out of reach: just below the lowest of the overlay buttons in the
// top band (back, home), on any screen shape. A balloon fades over the last fadeDistance below
// the line and is gone the moment its touch circle reaches it, so it never passes under a button
// that a child tapping it would press instead.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/RectTransform.h"

namespace game {

class EscapeLine : public engine::Component {
public:
    std::vector<engine::Ref<engine::RectTransform>> below;  // the buttons the line stays under
    float margin = 0.1f;                                    // world units between the line and them
    float fadeDistance = 1.2f;                              // world units of fading below the line

    // The line's world height now: the lowest bottom edge of the active buttons in `below`, less
    // the margin. False when none is live (nothing to keep under; balloons rise out of view).
    bool Height(float& y) const;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
