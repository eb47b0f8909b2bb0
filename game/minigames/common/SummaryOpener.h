#pragma once
// Opens a game's end-of-level popup: the popup pops up from nothing over a dimmed background.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SummaryOpener : public engine::Component {
public:
    engine::Ref<engine::Object> popup;  // an object with the kit's Popup, inactive until opened

    // Activates `popup`, sets its local scale to zero and opens it through its Popup. A popup
    // that is already open stays as it is; a missing popup is logged.
    void OpenPopup();

    SummaryOpener() = default;
    SummaryOpener(const SummaryOpener& o) : Component(o), popup(o.popup) {}

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
