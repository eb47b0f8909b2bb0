#pragma once
// Playback state of one source, kept on the engine clock: a sound is playing while it is not
// stopped and (looping, or less than its clip's length has passed since it started). The
// mixer is told to make the sound; its own idea of "playing" is never consulted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

// One started sound as the engine clock sees it.
struct Playback {
    std::shared_ptr<AudioClip> clip;  // kept alive while the sound may still be heard
    int64_t startUs = 0;
    bool loop = false;
    bool stopped = true;
    float volumeScale = 1;  // one-shots: relative to the source's volume
    VoiceId voice = 0;

    bool IsPlaying(int64_t nowUs) const;
    // Seconds into the clip (wrapped when looping), 0 when not playing.
    double Time(int64_t nowUs) const;
};

// A main sound (Play: restarts, cuts the previous main sound) plus overlapping one-shots.
class SoundPlayer {
public:
    // `mixer` is not owned and must outlive the player's playing sounds.
    explicit SoundPlayer(AudioMixer* mixer = nullptr) : mixer_(mixer) {}
    // Copies nothing that plays: a copy starts silent with the same mixer.
    SoundPlayer(const SoundPlayer& other) : mixer_(other.mixer_) {}
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer();

    void SetMixer(AudioMixer* mixer) { mixer_ = mixer; }
    AudioMixer* mixer() const { return mixer_; }

    // `volume` is the source's effective volume 0..1 (0 when muted). False without a clip.
    bool Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
    bool PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale, float volume);
    // Stops the main sound and every one-shot.
    void Stop();

    // The main sound or any one-shot is playing.
    bool IsPlaying() const;
    bool IsMainPlaying() const { return main_.IsPlaying(Now()); }
    // Seconds into the main sound's clip.
    double Time() const { return main_.Time(Now()); }
    const Playback& main() const { return main_; }
    size_t oneShotCount() const { return oneShots_.size(); }

    // Once per frame: pushes a changed volume to the live voices and forgets finished sounds.
    void Update(float volume);

private:
    int64_t Now() const { return mixer_ ? mixer_->NowUs() : 0; }
    void StopPlayback(Playback& p);

    AudioMixer* mixer_ = nullptr;
    Playback main_;
    std::vector<Playback> oneShots_;
    float appliedVolume_ = -1;
};

}  // namespace engine
