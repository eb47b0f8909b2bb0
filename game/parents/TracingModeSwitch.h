#pragma once
// The parent corner's switch between the two ways of tracing: filling the stroke (the default)
// and drawing it as a line. A press flips the catalogue's tracing mode and stores it under the
// tracing-mode key, so the next tracing scene and the next start both use it; its label names
// the mode in use.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/text/ArabicText.h"

namespace game {

class TracingModeSwitch : public engine::Component {
public:
    engine::Ref<engine::ArabicText> label;  // shows fillText or lineText
    std::string fillText = "التَّتَبُّعُ بِالتَّلْوِين";
    std::string lineText = "التَّتَبُّعُ بِالخَطّ";

    // Fill becomes line, line becomes fill; stored at once.
    void Toggle();
    // Whether line mode is in use (the catalogue's mode, else the stored one).
    static bool LineMode();

    void OnEnable() override;
    void Reflect(engine::Reflector& r) override;

private:
    void ShowMode();
};

}  // namespace game
