#pragma once
// A sound source on an object: a main clip (Play restarts it) and overlapping one-shots.
// "Is playing" follows the engine clock (see SoundPlayer), so it turns false exactly when the
// clip's length has passed, in a headless run as on a phone.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    Asset<AudioClip> clip;    // the main clip, by name ("correct" -> sounds/correct.wav)
    float volume = 1;         // 0..1, applied live to what is playing
    bool mute = false;        // silent, but time and "is playing" go on
    bool loop = false;        // the main clip repeats until Stop
    bool playOnAwake = true;  // Play each time the source becomes active and enabled

    AudioSource() = default;
    // Copies the settings, not what is playing.
    AudioSource(const AudioSource& other);

    // Restarts `clip` from the beginning (cutting the previous main sound; one-shots go on).
    // Nothing happens without a clip or while the source is inactive or disabled.
    void Play();
    // Plays `oneShot` once at volume x volumeScale, overlapping everything else on this source.
    void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);
    // Stops the main sound and every one-shot.
    void Stop();
    // The main sound or a one-shot is playing (engine clock).
    bool isPlaying() const;
    // Seconds into the main clip (wrapped when looping); 0 when it is not playing.
    float time() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

    // Called by the audio system once per frame: volume/mute changes reach the mixer.
    void SyncPlayback();
    const SoundPlayer& player() const { return player_; }

private:
    // Joins the audio system (the mixer and its per-frame sync) once: when created, or at the
    // first Play if a component woken before it in the same activation plays it first.
    void Attach();
    bool attached_ = false;
    float EffectiveVolume() const;
    void Record(const AudioClip& played, bool oneShot);
    SoundPlayer player_;
};

}  // namespace engine
