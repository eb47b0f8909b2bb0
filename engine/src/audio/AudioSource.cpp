/*
 * Lets a scene object play sounds through its own SoundPlayer. A source attaches itself to the
 * current AudioSystem, which gives it the mixer and from then on calls SyncPlayback each frame to
 * pass on volume changes and retire finished sounds. Play and PlayOneShot pick the clip, start it
 * and report the start to the mixer's record. Disabling or destroying the source stops its sounds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "AudioSystem.h"

namespace engine {
namespace {
AudioSystem* CurrentAudioSystem() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

// The user's own clip of that name wins over the built-in one.
std::shared_ptr<AudioClip> Playable(const Asset<AudioClip>& a) {
    if (!a.name.empty())
        if (AudioSystem* s = CurrentAudioSystem())
            if (auto user = s->userClips().Find(a.name)) return user;
    // Get() comes first so that the clip has been asked for when ptr is read; the result may still
    // be null, and callers check for that.
    a.Get();
    return a.ptr;
}
}  // namespace

// attached_ is left out on purpose: the system's list holds the other source's address, so the
// copy has to register itself through Attach.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      mute(other.mute),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      player_(other.player_) {}

float AudioSource::EffectiveVolume() const {
    // Mute leaves volume untouched, so unmuting brings the old level back; a volume of 1.5 plays
    // as 1.
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Record(const AudioClip& played, bool oneShot) {
    if (AudioMixer* m = player_.mixer()) m->RecordStart({m->Frame(), object().Path(), played.name(), oneShot});
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Returns at once when already attached; otherwise it tries again, for a source that found no
    // system in OnCreate.
    Attach();
    const std::shared_ptr<AudioClip> c = Playable(clip);
    if (!c) return;
    if (player_.Play(c, loop, EffectiveVolume())) Record(*c, false);
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    Attach();
    const std::shared_ptr<AudioClip> c = Playable(oneShot);
    if (!c) return;
    // The scale is passed apart from the source's volume, so later volume changes can be applied
    // to this sound without losing it.
    if (player_.PlayOneShot(c, volumeScale, EffectiveVolume())) Record(*c, true);
}

void AudioSource::Stop() {
    player_.Stop();
}

bool AudioSource::isPlaying() const {
    return player_.IsPlaying();
}

float AudioSource::time() const {
    return static_cast<float>(player_.Time());
}

void AudioSource::Attach() {
    if (attached_) return;
    if (AudioSystem* s = CurrentAudioSystem()) {
        player_.SetMixer(&s->mixer());
        s->Add(this);
        attached_ = true;
    }
}

void AudioSource::OnCreate() {
    Attach();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    // The system holds a raw pointer and would call SyncPlayback on a dead source if this were
    // skipped.
    if (AudioSystem* s = CurrentAudioSystem(); s && attached_) s->Remove(this);
    attached_ = false;
}

void AudioSource::SyncPlayback() {
    player_.Update(EffectiveVolume());
}

void AudioSource::Reflect(Reflector& r) {
    r.Field("clip", clip);
    r.Field("volume", volume);
    r.Field("mute", mute);
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
