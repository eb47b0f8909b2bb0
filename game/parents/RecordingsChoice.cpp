/*
 * Keeps the choice of whether a reset also deletes recordings, and carries it out. OnEnable clears
 * the choice, Toggle flips it, and both repaint the box through Show; DeleteIfChosen acts only
 * when it is set.
 */
#include "game/parents/RecordingsChoice.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

void RecordingsChoice::Show() {
    if (auto* b = box.Get()) b->color = deleteRecordings ? onColor : offColor;
}

void RecordingsChoice::OnEnable() {
    deleteRecordings = false;
    Show();
}

void RecordingsChoice::Toggle() {
    deleteRecordings = !deleteRecordings;
    Show();
}

void RecordingsChoice::DeleteIfChosen() {
    if (!deleteRecordings) return;
    if (engine::UserClips* u = engine::GetUserClips(engine::Engine::Current())) {
        // Counted before RemoveAll, since the log line needs the number that was there.
        const size_t n = u->Names().size();
        u->RemoveAll();
        engine::Log::Info("Reset: " + std::to_string(n) + " recordings deleted");
    }
}

void RecordingsChoice::Reflect(engine::Reflector& r) {
    r.Field("box", box);
    r.Field("onColor", onColor);
    r.Field("offColor", offColor);
    r.Field("deleteRecordings", deleteRecordings);
    r.Method("Toggle", &RecordingsChoice::Toggle);
    r.Method("DeleteIfChosen", &RecordingsChoice::DeleteIfChosen);
}

}  // namespace game
