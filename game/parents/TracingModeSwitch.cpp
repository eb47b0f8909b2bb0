/*
 * Switches tracing between fill and line mode and keeps the label in step. Toggle reads the mode,
 * saves its opposite, has the current catalogue set itself up again, and then refreshes the label.
 */
#include "game/parents/TracingModeSwitch.h"

#include "game/tracing/DataManager.h"
#include "game/tracing/ShapesManager.h"

namespace game {

bool TracingModeSwitch::LineMode() {
    // A loaded catalogue's own mode wins; the saved value is used only without one.
    if (ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager())
        return catalogue->tracingMode == ShapesManager::TracingMode::LINE;
    return DataManager::GetTracingModeValue() != 0;
}

void TracingModeSwitch::Toggle() {
    const bool line = !LineMode();
    // Saved first, because SetUpTracingMode is passed no mode.
    DataManager::SaveTracingModeValue(line ? 1 : 0);
    if (ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager()) catalogue->SetUpTracingMode();
    ShowMode();
}

void TracingModeSwitch::OnEnable() {
    ShowMode();
}

void TracingModeSwitch::ShowMode() {
    if (engine::ArabicText* text = label.Get()) text->SetText(LineMode() ? lineText : fillText);
}

void TracingModeSwitch::Reflect(engine::Reflector& r) {
    r.Field("label", label);
    r.Field("fillText", fillText);
    r.Field("lineText", lineText);
    r.Method("Toggle", &TracingModeSwitch::Toggle);
}

}  // namespace game
