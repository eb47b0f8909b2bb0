/*
 * Plays the game's music and sound effects through two AudioSource components on one object that
 * stays alive across scene loads. OnCreate claims the static `instance`, collects the sources and
 * applies the stored mute flags; OnStart then starts the music. The named Play methods all go
 * through PlaySFXClip, which uses the effects source only.
 */
#include "game/common/AudioSources.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/tracing/DataManager.h"

namespace game {

namespace {
// Positions in audioSources, which follow the order GetComponents returns the components in: the
// first is the music, the second the effects.
constexpr size_t kMusic = 0;
constexpr size_t kEffects = 1;
}  // namespace

// Gives nullptr both for an index past the end and for an empty reference, so callers need a
// single test.
engine::AudioSource* AudioSources::Source(size_t index) const {
    return index < audioSources.size() ? audioSources[index].Get() : nullptr;
}

void AudioSources::OnCreate() {
    auto& eng = engine::Engine::Current();
    // A later copy, for instance from a scene that is loaded again, destroys its whole object and
    // leaves the first service and its music alone.
    if (instance && instance.Get() != this) {
        eng.Destroy(&object());
        return;
    }
    instance = this;
    // Whatever was stored in the reflected list is replaced by the components found on the object.
    audioSources.clear();
    for (auto* s : object().GetComponents<engine::AudioSource>()) audioSources.emplace_back(s);
    // Only logged: with one source the music still plays and effects are skipped.
    if (audioSources.size() < 2)
        engine::Log::Error("AudioSources on '" + object().Path() +
                           "' needs two AudioSource components (music, effects); it has " +
                           std::to_string(audioSources.size()));
    // The flags can only switch mute on. When a flag is not set, the source keeps the mute value
    // it came with.
    if (auto* music = Source(kMusic); music && DataManager::GetMusicMuteValue()) music->mute = true;
    if (auto* effects = Source(kEffects); effects && DataManager::GetSFXMuteValue()) effects->mute = true;
    eng.DontDestroyOnLoad(&object());
}

void AudioSources::OnStart() {
    if (auto* music = Source(kMusic)) {
        music->clip = backgroundMusic;
        music->Play();
    }
}

void AudioSources::PlaySFXClip(const Clip& clip, bool stopCurrentClip) {
    if (!clip) return;
    engine::AudioSource* effects = Source(kEffects);
    if (!effects) return;
    // Without the stop, one-shots overlap, so quick repeated clicks do not cut each other off.
    if (stopCurrentClip) effects->Stop();
    effects->PlayOneShot(clip);
}

void AudioSources::PlayButtonClickSFX() {
    PlaySFXClip(buttonClickSFX, false);
}
void AudioSources::PlayBubbleSFX() {
    PlaySFXClip(bubbleSFX, false);
}
void AudioSources::PlayCompletedSFX() {
    PlaySFXClip(completedSFX, false);
}
void AudioSources::PlayCorrectSFX() {
    PlaySFXClip(correctSFX, false);
}
void AudioSources::PlayWrongSFX() {
    // The one named effect that passes true, so it is not mixed with what was sounding.
    PlaySFXClip(wrongSFX, true);
}
void AudioSources::PlayLockedSFX() {
    PlaySFXClip(lockedSFX, false);
}
void AudioSources::PlayStarSFX() {
    PlaySFXClip(starSFX, false);
}
void AudioSources::PlayDropStarSFX() {
    PlaySFXClip(dropStarSFX, false);
}

void AudioSources::PlayNotHereSFX() {
    PlaySFXClip(notHereSFX, false);
}
void AudioSources::PlayDrainSFX() {
    PlaySFXClip(drainSFX, false);
}

void AudioSources::Reflect(engine::Reflector& r) {
    r.Field("audioSources", audioSources);
    r.Field("backgroundMusic", backgroundMusic);
    r.Field("buttonClickSFX", buttonClickSFX);
    r.Field("bubbleSFX", bubbleSFX);
    r.Field("completedSFX", completedSFX);
    r.Field("correctSFX", correctSFX);
    r.Field("wrongSFX", wrongSFX);
    r.Field("lockedSFX", lockedSFX);
    r.Field("starSFX", starSFX);
    r.Field("dropStarSFX", dropStarSFX);
    r.Field("notHereSFX", notHereSFX);
    r.Field("drainSFX", drainSFX);
    r.Method("PlayButtonClickSFX", &AudioSources::PlayButtonClickSFX);
    r.Method("PlayBubbleSFX", &AudioSources::PlayBubbleSFX);
    r.Method("PlayCompletedSFX", &AudioSources::PlayCompletedSFX);
    r.Method("PlayCorrectSFX", &AudioSources::PlayCorrectSFX);
    r.Method("PlayWrongSFX", &AudioSources::PlayWrongSFX);
    r.Method("PlayLockedSFX", &AudioSources::PlayLockedSFX);
    r.Method("PlayStarSFX", &AudioSources::PlayStarSFX);
    r.Method("PlayDropStarSFX", &AudioSources::PlayDropStarSFX);
    r.Method("PlayNotHereSFX", &AudioSources::PlayNotHereSFX);
    r.Method("PlayDrainSFX", &AudioSources::PlayDrainSFX);
}

void AudioSources::ReflectStatics(engine::Reflector& r) {
    r.Static("instance", instance);
}

}  // namespace game
