#pragma once
// Lays the classroom's module buttons (its children) out in reading order, right to left: three
// to a row on a landscape screen, two on a portrait one, each as big as the area allows, so a
// phone held upright still gets buttons a small finger can hit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game::Classroom {

class ModuleGrid : public engine::Component {
public:
    float fill = 0.88f;    // share of a cell the button covers; the rest is the gap
    float aspect = 0.85f;  // button height over width

    ModuleGrid() = default;
    ModuleGrid(const ModuleGrid& o) : Component(o), fill(o.fill), aspect(o.aspect) {}

    // Lays the children out again when the area changed size.
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Vec2 laidOutFor_{-1, -1};
    int laidOutChildren_ = -1;
};

}  // namespace game::Classroom
