#pragma once
// Where a UI element goes on an upright (portrait) screen. On its own object's RectTransform it
// lays the portrait values over the ones the scene gives (kept as the landscape layout) whenever
// the screen is taller than wide, and puts them back when it turns again. Only what is asked for
// changes: the anchors, the position, the size, the scale, a grid's column count.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class OrientationLayout : public Component {
public:
    bool setAnchors = false;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    bool setPosition = false;
    Vec2 anchoredPosition{0, 0};
    bool setSize = false;
    Vec2 sizeDelta{100, 100};
    float scale = 0;      // 0: unchanged
    int gridColumns = 0;  // a GridLayoutGroup's fixed column count; 0: unchanged

    // True while the portrait values are applied.
    bool isPortrait() const { return applied_ == 1; }

    OrientationLayout() = default;
    OrientationLayout(const OrientationLayout& o)
        : Component(o),
          setAnchors(o.setAnchors),
          anchorMin(o.anchorMin),
          anchorMax(o.anchorMax),
          setPosition(o.setPosition),
          anchoredPosition(o.anchoredPosition),
          setSize(o.setSize),
          sizeDelta(o.sizeDelta),
          scale(o.scale),
          gridColumns(o.gridColumns) {}

    void OnCreate() override;
    // Before the layout pass of each frame, so the first drawn frame is already right.
    void OnLateUpdate() override;
    void Reflect(Reflector& r) override;

private:
    void Apply(bool portrait);
    int applied_ = -1;  // -1 not yet, 0 landscape, 1 portrait
    Vec2 landAnchorMin_{}, landAnchorMax_{}, landPosition_{}, landSize_{};
    Vec3 landScale_{1, 1, 1};
    int landColumns_ = 0;
};

}  // namespace engine
