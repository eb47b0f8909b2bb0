#pragma once
// Keeps the puzzle's bricks on screen on any screen shape: walls at the camera's left and right
// edges and a floor above its bottom edge, moved whenever the screen size changes, and the
// camera widened on a narrow (portrait) screen so the longest word's slots still fit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RectTransform.h"

namespace game {

class PlayArea : public engine::Component {
public:
    engine::Ref<engine::Transform> leftWall;  // each with a box collider, placed outside the view
    engine::Ref<engine::Transform> rightWall;
    engine::Ref<engine::Transform> floor;          // its top is floorHeight above the view's bottom
    engine::Ref<engine::RectTransform> floorView;  // optional: the ground drawn from the view's bottom to the floor
    engine::Ref<engine::Transform> backdrop;       // optional: a unit-square sprite scaled to cover the view exactly
    float floorHeight = 1.0f;                      // world units
    float wallThickness = 2.0f;                    // world units
    float minVisibleWidth = 12.0f;                 // world units the camera always shows across
    float baseOrthographicSize = 6.0f;             // the camera's half height on a wide screen

    // The inside of the walls and above the floor, in world units.
    engine::Vec2 min() const { return min_; }
    engine::Vec2 max() const { return max_; }
    // `p` moved inside the area, keeping `margin` from its edges.
    engine::Vec2 Clamp(engine::Vec2 p, float margin) const;
    bool Contains(engine::Vec2 p) const;
    // Places the camera and the walls for the current screen now.
    void Fit();

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    int fittedWidth_ = 0, fittedHeight_ = 0;
    engine::Vec2 min_{-8, -5}, max_{8, 6};
};

}  // namespace game
