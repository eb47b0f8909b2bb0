#pragma once
// Keeps a world-space scene in view on any screen shape: the camera on this object shows at
// least minWidth x minHeight world units, growing its view on narrow (portrait) screens. A play
// area that re-flows upright (UprightLayout) asks for its own narrower width there.
#include "engine/core/Component.h"

namespace game {

class CameraFit : public engine::Component {
public:
    float minWidth = 16;        // world units
    float minHeight = 10;       // world units
    float uprightMinWidth = 0;  // on a screen taller than wide, when set: a play area re-flowed narrower

    void OnStart() override { Fit(); }
    void OnUpdate() override { Fit(); }
    void Reflect(engine::Reflector& r) override;

private:
    void Fit();
};

}  // namespace game
