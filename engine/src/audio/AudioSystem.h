#pragma once
// Per-frame audio bookkeeping: the engine clock for the mixer, and live sources to sync.
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/UserClips.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

class EngineAudioClock : public AudioClock {
public:
    explicit EngineAudioClock(const Clock& clock) : clock_(clock) {}
    int64_t NowUs() const override { return clock_.timeUs(); }
    int64_t Frame() const override { return clock_.frameCount(); }

private:
    const Clock& clock_;
};

class AudioSystem : public System {
public:
    AudioSystem(Engine& engine, AudioMixer& mixer, UserClips& userClips, AudioRecorder& recorder);
    ~AudioSystem() override;
    void LateUpdate() override;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    AudioMixer& mixer() { return mixer_; }
    UserClips& userClips() { return userClips_; }

private:
    AudioMixer& mixer_;
    UserClips& userClips_;
    AudioRecorder& recorder_;
    EngineAudioClock clock_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
