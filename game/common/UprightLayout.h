#pragma once
// Where a world object goes on an upright (portrait) screen, for a play area laid out in world
// units: its scene position and scale are the layout on a screen's side, and while the screen
// is taller than wide the asked-for values replace them (x, y, the scale's x or y). Only what is
// asked for changes, so another component can keep the rest (a view-edge anchor's height).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class UprightLayout : public engine::Component {
public:
    bool setX = false;
    float x = 0;  // world x upright
    bool setY = false;
    float y = 0;       // world y upright
    float scaleX = 0;  // local scale upright; 0: unchanged
    float scaleY = 0;

    UprightLayout() = default;
    UprightLayout(const UprightLayout& o)
        : Component(o), setX(o.setX), x(o.x), setY(o.setY), y(o.y), scaleX(o.scaleX), scaleY(o.scaleY) {}

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Apply(bool upright);
    int applied_ = -1;  // -1 not yet, 0 on its side, 1 upright
    engine::Vec2 sidePosition_{};
    engine::Vec3 sideScale_{1, 1, 1};
};

}  // namespace game
