#pragma once
// Keeps an object a fixed distance beyond the top or bottom edge of the main camera's view, so
// the spawn line stays just below the screen and the top zone just above it on any screen shape
// (a portrait screen shows a taller view).
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace game {

enum class ViewEdge { Bottom, Top };
QUILLARY_ENUM(ViewEdge, "Bottom", "Top")

class ViewEdgeAnchor : public engine::Component {
public:
    ViewEdge edge = ViewEdge::Bottom;
    float offset = 0;  // world units beyond the edge (below the bottom, above the top)

    void OnStart() override { Place(); }
    void OnUpdate() override { Place(); }
    void Reflect(engine::Reflector& r) override;

private:
    void Place();
};

}  // namespace game
