#pragma once
// The audio device and its voices. The mixer only makes the sound: whether a source "is
// playing" is decided on the engine clock (see SoundPlayer), never by the device thread.
//
// The device sleeps while nothing sounds: after `idleSleepUs` of silence on the clock it is
// closed (on a helper thread, since closing waits for the device's last buffers) and its thread
// stops mixing silence. It wakes inside the call that starts the next sound, so a tap's sound
// starts in the frame it is asked for. Music at volume 0 counts as silence: its stream is
// paused and resumes where the clock says it would be.
//
// An Ogg clip is measured from its pages at once (its length is all the clock needs) and
// decoded on the mixer's decoder thread, so no frame waits on the decoder; a voice started
// before its samples arrive starts on the device when they do, a few milliseconds late.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where the audio bookkeeping reads time: the engine clock, or a fake one in tests.
class AudioClock {
public:
    virtual ~AudioClock() = default;
    virtual int64_t NowUs() const = 0;  // game time, microseconds
    virtual int64_t Frame() const = 0;  // frame number, for the record of started sounds
};

// A clock moved by hand (tests, tools).
class ManualAudioClock : public AudioClock {
public:
    int64_t NowUs() const override { return nowUs; }
    int64_t Frame() const override { return frame; }
    void Advance(int64_t us) {
        nowUs += us;
        ++frame;
    }
    int64_t nowUs = 0;
    int64_t frame = 0;
};

// One sound start, as the headless dump lists it.
struct SoundStart {
    int64_t frame = 0;
    std::string source;  // path of the source's object ("Canvas/Button"), "" when unknown
    std::string clip;    // clip name
    bool oneShot = false;
    bool operator==(const SoundStart&) const = default;
};

// Identifies one started sound; 0 is "none".
using VoiceId = uint64_t;

struct AudioMixerOptions {
    bool openDevice = true;  // false: decode only (if possible) and never make sound
    int frequency = 44100;
    int channels = 2;
    int chunkSize = 1024;             // sample frames per device callback
    int voices = 32;                  // mixer channels to begin with; grows when all are busy
    int64_t idleSleepUs = 2000000;    // silence on the clock before the device sleeps; 0: never
    size_t clipCacheBytes = 4 << 20;  // decoded clips kept beyond those the live scenes name
    bool decodeOnThread = true;       // Ogg clips decoded off the caller's thread
};

class AudioMixer {
public:
    // Opens the device. With no usable device it falls back to a silent one and logs one line;
    // it never fails.
    explicit AudioMixer(AudioMixerOptions options = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A real device is making sound (false on the dummy driver or with no device).
    bool audible() const { return audible_; }
    // The mixer is open (possibly on the dummy driver) and decodes WAV and OGG.
    bool open() const { return open_; }
    // The SDL audio driver in use ("pulseaudio", "dummy"), "" when none.
    const std::string& driver() const { return driver_; }

    // Decodes a WAV or OGG file fully. nullptr and `error` (naming the file) when it cannot.
    // Without an open mixer only WAV can be measured; such clips play silently. A Music clip
    // is not decoded: its file is checked and measured, and streamed while it plays.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, const std::string& name, std::string& error,
                                        ClipKind kind = ClipKind::Other);
    // The same from bytes in memory; `label` names them in errors.
    std::shared_ptr<AudioClip> LoadClipFromMemory(const void* data, size_t size, const std::string& name,
                                                  const std::string& label, std::string& error);

    // Starts `clip` (kept alive by the caller while it plays) at `volume` 0..1. Returns a new
    // id even when nothing is audible, so bookkeeping never depends on the device. A streamed
    // clip takes the one music stream (a previous stream stops). An effect while effects are
    // muted is not started on the device at all.
    VoiceId StartVoice(const AudioClip& clip, float volume, bool loop);
    void StopVoice(VoiceId voice);
    void SetVoiceVolume(VoiceId voice, float volume);
    void StopAllVoices();
    // Voices the device is mixing now (for tests of the sound side only).
    int ActiveVoiceCount() const;
    // The level 0..128 the device mixes `voice` at (master switch included); -1 when the voice
    // has no channel (silent mixer, stopped, or its channel was reused).
    int VoiceLevel(VoiceId voice) const;

    // Seconds into the music stream as the device plays it; -1 when no stream sounds.
    double MusicPosition() const;

    // The master switch: applies on top of every voice's volume.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    void SetMasterMute(bool mute);
    bool masterMute() const { return masterMute_; }
    // The effects switch: Effect clips play silently (their time still runs).
    void SetEffectsMute(bool mute);
    bool effectsMute() const { return effectsMute_; }

    // Once a frame: puts the device to sleep once it has been silent for idleSleepUs.
    void Update();
    // Opens the device again if it sleeps (a press that will likely make a sound, a decode).
    void Wake();
    bool asleep() const { return asleep_; }
    // How many times the device went to sleep (tests, the benchmark page).
    int sleepCount() const { return sleeps_; }
    // How many clips this mixer has decoded into memory.
    int decodeCount() const { return decodes_; }
    // Blocks until every clip handed to the decoder thread has its samples (tests, tools).
    void WaitForDecodes();
    // Clips handed to the decoder thread whose samples have not reached them yet.
    int pendingDecodes() const { return static_cast<int>(inFlight_.size()); }

    // Time source for playback state; not owned, must outlive its use (nullptr: time 0).
    void SetClock(const AudioClock* clock) {
        clock_ = clock;
        silentSinceUs_ = -1;
    }
    int64_t NowUs() const { return clock_ ? clock_->NowUs() : 0; }
    int64_t Frame() const { return clock_ ? clock_->Frame() : 0; }

    // The record of started sounds, in start order, for the headless dump.
    void RecordStart(SoundStart start) { started_.push_back(std::move(start)); }
    const std::vector<SoundStart>& startedSounds() const { return started_; }
    void ClearStartedSounds() { started_.clear(); }
    // [{"frame":12,"source":"Canvas/Button","clip":"click","oneShot":true}, ...]
    std::string StartedSoundsJson() const;

private:
    std::shared_ptr<AudioClip> Decode(void* rw, const std::string& name, const std::string& label, std::string& error);
    std::shared_ptr<AudioClip> OpenStream(const std::string& path, const std::string& name, std::string& error);
    void ApplyVolume(int channel);
    void ApplyAllVolumes();
    int ChannelOf(VoiceId voice) const;
    int MixLevel(float volume, ClipKind kind) const;
    // The music stream: (re)opened from its file, positioned where the clock says it is.
    void ApplyMusicVolume();
    bool StartStream(int64_t offsetUs);
    void StopStream();
    bool Sounding() const;
    void Sleep();
    // The decoder thread's side, and the main thread's collection of what it finished.
    std::shared_ptr<AudioClip> QueueDecode(const std::string& path, const std::string& name, ClipKind kind);
    void DecoderLoop();
    void CollectDecodes();
    void StartVoiceNow(VoiceId id, const AudioClip& clip, float volume, bool loop);

    struct DecodeJob {
        std::shared_ptr<AudioClip> clip;  // kept alive until the main thread collects it
        void* chunk = nullptr;            // Mix_Chunk*, set by the decoder thread
        std::string error;
        bool done = false;
    };
    struct WaitingVoice {
        VoiceId id = 0;
        const AudioClip* clip = nullptr;  // alive: its job holds it
        float volume = 0;
        bool loop = false;
        int64_t askedUs = 0;
    };

    struct Stream {
        VoiceId voice = 0;
        std::string path, name;
        int64_t lengthUs = 0;
        int64_t startUs = 0;  // on the clock, for the position after a pause
        bool loop = false;
        float volume = 0;
        void* music = nullptr;  // Mix_Music*, open while it sounds
    };

    AudioMixerOptions options_;
    bool sdlInit_ = false;
    bool open_ = false;
    bool audible_ = false;
    std::string driver_;
    int deviceFrequency_ = 0;
    int deviceBytesPerFrame_ = 0;
    float masterVolume_ = 1;
    bool masterMute_ = false;
    bool effectsMute_ = false;
    bool asleep_ = false;
    bool mayClose_ = true;  // false once a reopened device came back in another format
    int sleeps_ = 0;
    int decodes_ = 0;
    int holds_ = 0;  // decodes in flight: the device stays open for them
    int64_t silentSinceUs_ = -1;
    std::thread closer_;
    Stream stream_;
    std::vector<ClipKind> channelKind_;
    std::vector<std::shared_ptr<DecodeJob>> inFlight_;  // main thread's list, in order
    std::vector<WaitingVoice> waiting_;
    std::mutex decodeMutex_;
    std::condition_variable decodeCv_;
    std::deque<std::shared_ptr<DecodeJob>> jobs_;  // for the decoder thread (under decodeMutex_)
    bool stopDecoder_ = false;
    std::thread decoder_;
    VoiceId nextVoice_ = 0;
    std::vector<VoiceId> channelVoice_;  // which voice last started on each mixer channel
    std::vector<float> channelVolume_;   // that voice's own volume
    const AudioClock* clock_ = nullptr;
    std::vector<SoundStart> started_;
};

}  // namespace engine
