/*
 * Stores "on" for the music and sound settings that have no value yet, and saves only if something
 * was written.
 */
#include "engine/ui/FirstRunPrefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiModule.h"

namespace engine {

bool FirstRunPrefs::Apply(Engine& engine) {
    Prefs* prefs = engine.GetService<Prefs>();
    if (!prefs) {
        Log::Warning("FirstRunPrefs: no Prefs service, the sound settings keep their defaults");
        return false;
    }
    bool wrote = false;
    for (const char* key : {kMusicOnKey, kSoundOnKey}) {
        // A stored 0 also counts as present, so a setting turned off stays off.
        if (prefs->HasKey(key)) continue;
        prefs->SetInt(key, 1);
        wrote = true;
    }
    if (wrote) prefs->Save();
    return wrote;
}

void FirstRunPrefs::OnCreate() {
    Apply(Engine::Current());
}

}  // namespace engine
