#pragma once
// A trigger zone (above the top of the screen) that removes the balloons reaching it: any
// object tagged "Collider" whose collider enters is deactivated and destroyed.
#include "engine/core/Component.h"

namespace game {

class DestroyOnColide : public engine::Component {
public:
    void OnTriggerEnter(engine::Component* other) override;
};

}  // namespace game
