#include "game/minigames/common/SummaryOpener.h"

#include "engine/core/Log.h"
#include "engine/ui/Popup.h"

namespace game {

void SummaryOpener::OpenPopup() {
    engine::Object* o = popup.Get();
    if (!o) {
        engine::Log::Error("SummaryOpener on '" + object().Path() + "': no popup to open");
        return;
    }
    auto* kit = o->GetComponent<engine::Popup>();
    if (!kit) {
        engine::Log::Error("SummaryOpener on '" + object().Path() + "': '" + o->Path() + "' has no Popup");
        return;
    }
    // Shrinking an open popup to nothing would leave it invisible: the second call does nothing.
    if (kit->isOpen()) return;
    // Activated first, so the popup has taken its resting scale before it is shrunk.
    o->SetActive(true);
    o->transform().localScale = {0, 0, 0};
    kit->Open();
}

void SummaryOpener::Reflect(engine::Reflector& r) {
    r.Field("popup", popup);
    r.Method("OpenPopup", &SummaryOpener::OpenPopup);
}

}  // namespace game
