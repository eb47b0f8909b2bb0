#include "game/minigames/classroom/ModuleGrid.h"

#include <algorithm>

#include "engine/render/RectTransform.h"

namespace game::Classroom {

void ModuleGrid::OnUpdate() {
    auto* area = dynamic_cast<engine::RectTransform*>(&transform());
    if (!area) return;
    const engine::Rect r = area->rect();
    const int n = transform().childCount();
    if (engine::Vec2(r.width, r.height) == laidOutFor_ && n == laidOutChildren_) return;
    laidOutFor_ = {r.width, r.height};
    laidOutChildren_ = n;
    if (n == 0 || r.width <= 0 || r.height <= 0) return;
    const int cols = std::min(n, r.width >= r.height ? 3 : 2);
    const int rows = (n + cols - 1) / cols;
    // The biggest cell of the button's shape that the grid fits in both directions.
    const float cellW = std::min(r.width / cols, r.height / (rows * aspect));
    const float cellH = cellW * aspect;
    for (int i = 0; i < n; ++i) {
        auto* button = dynamic_cast<engine::RectTransform*>(transform().GetChild(i));
        if (!button) continue;
        const int col = i % cols, row = i / cols;
        button->anchorMin = button->anchorMax = {0.5f, 0.5f};
        // Column 0 is the rightmost: the child reads the row as it reads Arabic.
        button->anchoredPosition = {((cols - 1) * 0.5f - col) * cellW, ((rows - 1) * 0.5f - row) * cellH};
        button->sizeDelta = {cellW * fill, cellH * fill};
    }
}

void ModuleGrid::Reflect(engine::Reflector& r) {
    r.Field("fill", fill);
    r.Field("aspect", aspect);
}

}  // namespace game::Classroom
