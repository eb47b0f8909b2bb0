/*
 * Plays an AudioSource in a loop, optionally across scene changes, and follows the stored music
 * setting. The first persistent instance registers itself in gInstance, and later ones remove
 * themselves in OnCreate. Every update compares the setting with the last one applied and calls
 * Refresh when it differs.
 */
#include "engine/ui/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {
Ref<BackgroundMusic> gInstance;

int StoredMusicOn() {
    Prefs* prefs = Engine::Current().GetService<Prefs>();
    return prefs ? prefs->GetInt(kMusicOnKey, 1) : 1;  // absent: music on, as on a first run
}
}  // namespace

BackgroundMusic* BackgroundMusic::instance() {
    return gInstance.Get();
}

AudioSource* BackgroundMusic::source() const {
    return object().GetComponent<AudioSource>();
}

void BackgroundMusic::OnCreate() {
    Engine& engine = Engine::Current();
    if (persistAcrossScenes) {
        if (BackgroundMusic* first = gInstance.Get(); first && first != this) {
            // The music already playing wins; this copy came with a newly loaded scene.
            if (AudioSource* s = source()) s->Stop();
            SetEnabled(false);
            engine.Destroy(&object());
            return;
        }
        gInstance = this;
        // Only a root object is marked here; one with a parent is left to that parent's lifetime.
        if (!object().parentObject()) engine.DontDestroyOnLoad(&object());
    }
    AudioSource* s = source();
    if (!s) {
        Log::Error("BackgroundMusic on '" + object().Path() + "' needs an AudioSource on the same object");
        return;
    }
    // Must be read before Refresh, which may set the volume to 0 and so lose the level to return
    // to.
    onVolume_ = s->volume;
    s->loop = true;
    Refresh();
    // A play-on-awake start came before `loop` was set: start it again, looping.
    if (!s->isPlaying() || !s->player().main().loop) s->Play();
}

void BackgroundMusic::Refresh() {
    AudioSource* s = source();
    lastMusicOn_ = StoredMusicOn();
    // Music that is off is muted, not stopped, so it carries on from its running position when
    // turned on again.
    if (s) s->volume = lastMusicOn_ != 0 ? onVolume_ : 0.0f;
}

void BackgroundMusic::OnUpdate() {
    if (StoredMusicOn() != lastMusicOn_) Refresh();
}

void BackgroundMusic::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the instance that stays.
    if (gInstance.Get() == this) gInstance.Reset();
}

void BackgroundMusic::Reflect(Reflector& r) {
    r.Field("persistAcrossScenes", persistAcrossScenes);
    r.Method("Refresh", &BackgroundMusic::Refresh);
}

}  // namespace engine
