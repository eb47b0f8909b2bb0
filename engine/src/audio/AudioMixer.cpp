#include "engine/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSilentChunk = 256;

// Mixers whose device is open and awake. The device is process-wide: one mixer puts it to
// sleep only when it is the only one using it.
std::atomic<int> gAwakeMixers{0};
// From the moment a mixer puts the device to sleep until it opens it again. Mix_FreeChunk
// looks through the mixer's channels, which the helper thread frees while it closes the
// device; a chunk freed then (no channel can be playing it) is simply released.
std::atomic<bool> gDeviceClosed{false};

// SDL_mixer's music decoders (Ogg clips and streams) are not safe to open from two threads at
// once: a clip decoded on the main thread while the decoder thread decodes another can fail as
// an unknown format. Every open of one holds this; WAV files do not go through them.
std::mutex gMusicCodecs;

bool StartsAsWav(SDL_RWops* rw) {
    char magic[4] = {};
    const Sint64 at = SDL_RWtell(rw);
    const bool wav = SDL_RWread(rw, magic, 1, 4) == 4 && std::memcmp(magic, "RIFF", 4) == 0;
    SDL_RWseek(rw, at, RW_SEEK_SET);
    return wav;
}

void FreeChunk(void* chunk) {
    auto* c = static_cast<Mix_Chunk*>(chunk);
    if (!c) return;
    if (!gDeviceClosed) {
        Mix_FreeChunk(c);
        return;
    }
    if (c->allocated) SDL_free(c->abuf);
    SDL_free(c);
}

bool InitAudioSubsystem(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = SDL_GetError();
    return false;
}

// On desktop Linux, whether any sound output could exist: a sound card under /dev/snd, or a
// sound server's socket. Probing a machine with neither costs 100 ms (SDL waits for its device
// watcher thread when the failed driver shuts down) and prints ALSA's errors on stderr.
// `why` says what is missing when false.
bool SoundOutputMayExist(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    if (std::getenv("SDL_AUDIODRIVER")) return true;  // asked for by name: let SDL try it
    if (std::getenv("PULSE_SERVER") || std::getenv("AUDIODEV")) return true;
    std::error_code ec;
    if (fs::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    }
    why = "no sound card and no sound server";
    return false;
#else
    (void)why;
    return true;
#endif
}

bool SilentDriver() {
    const char* d = SDL_GetCurrentAudioDriver();
    return d && (SDL_strcmp(d, "dummy") == 0 || SDL_strcmp(d, "disk") == 0);
}

bool OpenMixer(const AudioMixerOptions& o, std::string& error) {
    // Closing a device waits for two buffers: keep them short where no device was asked for,
    // so tests that make many engines stay fast. A window on the silent driver keeps the real
    // buffer size (short buffers wake its thread four times as often).
    const int chunk = SilentDriver() && !o.openDevice ? std::min(o.chunkSize, kSilentChunk) : o.chunkSize;
    if (Mix_OpenAudio(o.frequency, AUDIO_S16SYS, o.channels, chunk) == 0) return true;
    error = Mix_GetError();
    return false;
}

int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct DeviceFormat {
    int frequency = 0;
    int bytesPerFrame = 0;
    bool operator==(const DeviceFormat&) const = default;
};

// An Ogg Vorbis file's length from its pages, without decoding: the sample rate from the
// identification header and the sample count from the last page's granule position. False when
// the file does not look like that (it is then decoded at once, and errors are reported then).
bool MeasureOgg(const std::string& path, int64_t& samples, int& rate) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[64];
    const size_t got = std::fread(head, 1, sizeof head, f);
    bool ok = got == sizeof head && std::memcmp(head, "OggS", 4) == 0;
    const size_t packet = ok ? 27 + size_t(head[26]) : 0;
    ok = ok && packet + 16 <= got && head[packet] == 1 && std::memcmp(head + packet + 1, "vorbis", 6) == 0;
    if (ok) {
        const unsigned char* r = head + packet + 12;
        rate = int(r[0] | r[1] << 8 | r[2] << 16 | uint32_t(r[3]) << 24);
    }
    std::vector<unsigned char> tail;
    long size = 0;
    if (ok && std::fseek(f, 0, SEEK_END) == 0 && (size = std::ftell(f)) > 0) {
        tail.resize(size_t(std::min<long>(size, 65536)));
        ok = std::fseek(f, size - long(tail.size()), SEEK_SET) == 0 &&
             std::fread(tail.data(), 1, tail.size(), f) == tail.size();
    }
    std::fclose(f);
    if (!ok || rate <= 0) return false;
    // The last page: it starts with "OggS" and ends exactly at the end of the file.
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0; at-- > 0;) {
        const unsigned char* p = tail.data() + at;
        if (std::memcmp(p, "OggS", 4) != 0 || at + 27 > tail.size()) continue;
        const size_t segments = p[26];
        if (at + 27 + segments > tail.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += p[27 + i];
        if (at + 27 + segments + body != tail.size()) continue;
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | p[6 + i];
        samples = granule;
        return granule > 0;
    }
    return false;
}

DeviceFormat QueryFormat() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    return {freq, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8)};
}

void AppendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

AudioClip::~AudioClip() {
    // Mix_FreeChunk halts any channel still playing it, so a clip can go while it sounds.
    FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::MakeSilent(const std::string& name, double seconds) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->lengthUs_ = std::llround(std::max(0.0, seconds) * 1e6);
    return clip;
}

AudioMixer::AudioMixer(AudioMixerOptions options) : options_(options) {
    std::string why;
    if (options_.openDevice && SoundOutputMayExist(why)) {
        if (InitAudioSubsystem(why)) {
            sdlInit_ = true;
            if (OpenMixer(options_, why)) {
                open_ = true;
            } else {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                sdlInit_ = false;
            }
        }
    } else if (!options_.openDevice) {
        why = "no device asked for";
    }
    if (!open_) {
        // The dummy driver still lets the mixer decode clips, so lengths stay exact. A run that
        // asks for the disk driver (the microphone read from a file) gets that one: it makes no
        // sound either, and SDL runs one driver at a time.
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        const bool disk = asked && SDL_strcmp(asked, "disk") == 0;
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, disk ? "disk" : "dummy", SDL_HINT_OVERRIDE);
        std::string dummyWhy;
        if (InitAudioSubsystem(dummyWhy)) {
            sdlInit_ = true;
            if (OpenMixer(options_, dummyWhy)) {
                open_ = true;
            } else {
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                sdlInit_ = false;
            }
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!open_) why += "; no silent decoder either: " + dummyWhy;
    }
    if (open_) {
        const char* d = SDL_GetCurrentAudioDriver();
        driver_ = d ? d : "";
        const DeviceFormat f = QueryFormat();
        deviceFrequency_ = f.frequency;
        deviceBytesPerFrame_ = f.bytesPerFrame;
        ++gAwakeMixers;
        gDeviceClosed = false;
        // Channels are process-wide: never shrink them under another mixer's voices.
        if (Mix_AllocateChannels(-1) < options_.voices) Mix_AllocateChannels(options_.voices);
        channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(-1)), 0);
        channelVolume_.assign(channelVoice_.size(), 0);
        channelKind_.assign(channelVoice_.size(), ClipKind::Other);
    }
    audible_ = open_ && driver_ != "dummy" && driver_ != "disk";
    if (audible_) {
        Log::Info("Audio: playing on " + driver_ + " at " + std::to_string(deviceFrequency_) + " Hz");
    } else if (open_) {
        Log::Info("Audio: no output device (" + (why.empty() ? std::string("dummy driver") : why) +
                  "); running silently");
    } else {
        Log::Warning("Audio: no output device (" + why + "); running silently");
    }
}

AudioMixer::~AudioMixer() {
    {
        std::lock_guard<std::mutex> lock(decodeMutex_);
        stopDecoder_ = true;
    }
    decodeCv_.notify_all();
    if (decoder_.joinable()) decoder_.join();
    if (closer_.joinable()) closer_.join();
    for (auto& job : inFlight_) {
        job->clip->decoding_ = false;
        FreeChunk(job->chunk);
    }
    if (asleep_) gDeviceClosed = false;  // closed for good: the next mixer opens its own
    if (open_ && !asleep_) {
        StopStream();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        --gAwakeMixers;
    }
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::Sounding() const {
    return Mix_Playing(-1) > 0 || (stream_.music && Mix_PlayingMusic());
}

void AudioMixer::Update() {
    CollectDecodes();
    if (!open_ || asleep_ || !mayClose_ || options_.idleSleepUs <= 0 || !clock_) return;
    if (Sounding() || holds_ > 0) {
        silentSinceUs_ = -1;
        return;
    }
    const int64_t now = NowUs();
    if (silentSinceUs_ < 0 || now < silentSinceUs_) {
        silentSinceUs_ = now;
        return;
    }
    if (now - silentSinceUs_ >= options_.idleSleepUs && gAwakeMixers == 1) Sleep();
}

void AudioMixer::Sleep() {
    StopStream();  // its voice stays: it starts again where the clock says when it is heard
    Mix_HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
    asleep_ = true;
    gDeviceClosed = true;
    ++sleeps_;
    --gAwakeMixers;
    silentSinceUs_ = -1;
    // Closing waits for the device's last buffers (tens of milliseconds): not on the frame.
    closer_ = std::thread([] {
        Mix_CloseAudio();
        SDL_TLSCleanup();  // SDL's per-thread error text, which a thread it did not start keeps
    });
}

void AudioMixer::Wake() {
    if (!asleep_) return;
    if (closer_.joinable()) closer_.join();
    gDeviceClosed = false;
    asleep_ = false;
    silentSinceUs_ = -1;
    std::string why;
    if (!OpenMixer(options_, why)) {
        Log::Warning("Audio: the device did not open again (" + why + "); running silently");
        open_ = false;
        audible_ = false;
        return;
    }
    ++gAwakeMixers;
    if (QueryFormat() != DeviceFormat{deviceFrequency_, deviceBytesPerFrame_}) {
        // Clips already decoded are in the old format; keep this device open from now on.
        Log::Warning("Audio: the device came back in another format; it stays open from now on");
        mayClose_ = false;
    }
    if (Mix_AllocateChannels(-1) < static_cast<int>(channelVoice_.size()))
        Mix_AllocateChannels(static_cast<int>(channelVoice_.size()));
}

std::shared_ptr<AudioClip> AudioMixer::LoadClip(const std::string& path, const std::string& name, std::string& error,
                                                ClipKind kind) {
    if (kind == ClipKind::Music && open_) return OpenStream(path, name, error);
    if (options_.decodeOnThread && open_ && std::filesystem::path(path).extension() == ".ogg")
        if (auto queued = QueueDecode(path, name, kind)) return queued;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = path + ": cannot open audio file (" + SDL_GetError() + ")";
        return nullptr;
    }
    auto clip = Decode(rw, name, path, error);
    if (clip) {
        clip->path_ = path;
        clip->kind_ = kind;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioMixer::QueueDecode(const std::string& path, const std::string& name, ClipKind kind) {
    int64_t samples = 0;
    int rate = 0;
    if (!MeasureOgg(path, samples, rate)) return nullptr;
    Wake();
    if (!open_) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->path_ = path;
    clip->kind_ = kind;
    clip->frequency_ = deviceFrequency_;
    clip->frames_ = rate == deviceFrequency_ ? samples : (samples * deviceFrequency_ + rate / 2) / rate;
    clip->bytes_ = static_cast<size_t>(clip->frames_) * static_cast<size_t>(deviceBytesPerFrame_);
    clip->lengthUs_ = (clip->frames_ * 1000000 + deviceFrequency_ / 2) / deviceFrequency_;
    clip->decoding_ = true;
    auto job = std::make_shared<DecodeJob>();
    job->clip = clip;
    inFlight_.push_back(job);
    ++holds_;
    {
        std::lock_guard<std::mutex> lock(decodeMutex_);
        jobs_.push_back(job);
    }
    decodeCv_.notify_all();
    if (!decoder_.joinable())
        decoder_ = std::thread([this] {
            DecoderLoop();
            SDL_TLSCleanup();
        });
    return clip;
}

void AudioMixer::DecoderLoop() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(decodeMutex_);
            decodeCv_.wait(lock, [this] { return stopDecoder_ || !jobs_.empty(); });
            if (stopDecoder_) return;
            job = jobs_.front();
            jobs_.pop_front();
        }
        Mix_Chunk* chunk = nullptr;
        std::string error;
        if (SDL_RWops* rw = SDL_RWFromFile(job->clip->path().c_str(), "rb")) {
            {
                std::lock_guard<std::mutex> codecs(gMusicCodecs);
                chunk = Mix_LoadWAV_RW(rw, 0);
                if (!chunk) error = Mix_GetError();
            }
            SDL_RWclose(rw);
        } else {
            error = SDL_GetError();
        }
        {
            std::lock_guard<std::mutex> lock(decodeMutex_);
            job->chunk = chunk;
            job->error = std::move(error);
            job->done = true;
            // Let go before the main thread can see it done: the clip must only ever be
            // released there, and released as soon as nothing there uses it.
            job.reset();
        }
        decodeCv_.notify_all();
    }
}

void AudioMixer::CollectDecodes() {
    if (inFlight_.empty()) return;
    std::vector<std::shared_ptr<DecodeJob>> finished;
    {
        std::lock_guard<std::mutex> lock(decodeMutex_);
        for (auto it = inFlight_.begin(); it != inFlight_.end();) {
            if ((*it)->done) {
                finished.push_back(std::move(*it));
                it = inFlight_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& job : finished) {
        --holds_;
        AudioClip& clip = *job->clip;
        clip.decoding_ = false;
        if (job->chunk) {
            clip.chunk_ = job->chunk;
            ++decodes_;
        } else {
            // A damaged file behind a sound header: reported like any clip that cannot load.
            Log::Error("Audio: " + clip.path() + ": not a sound the mixer can decode (" + job->error +
                       "); it plays silently");
        }
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->clip != &clip) {
                ++it;
                continue;
            }
            // Still meant to be heard on the clock: it starts now, a few milliseconds late.
            if (clip.chunk_ && (it->loop || NowUs() - it->askedUs < clip.lengthUs_))
                StartVoiceNow(it->id, clip, it->volume, it->loop);
            it = waiting_.erase(it);
        }
    }
}

void AudioMixer::WaitForDecodes() {
    {
        std::unique_lock<std::mutex> lock(decodeMutex_);
        decodeCv_.wait(lock, [this] {
            return std::all_of(inFlight_.begin(), inFlight_.end(), [](const auto& j) { return j->done; });
        });
    }
    CollectDecodes();
}

std::shared_ptr<AudioClip> AudioMixer::OpenStream(const std::string& path, const std::string& name,
                                                  std::string& error) {
    Wake();
    if (!open_) {
        auto measured = LoadClip(path, name, error, ClipKind::Other);
        if (measured) measured->kind_ = ClipKind::Music;
        return measured;
    }
    // Opened once to check and measure it; it is opened again each time it starts to sound.
    std::unique_lock<std::mutex> codecs(gMusicCodecs);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = path + ": not a music file the mixer can stream (" + Mix_GetError() + ")";
        return nullptr;
    }
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    codecs.unlock();
    if (!(seconds > 0)) {
        error = path + ": the music file has no length the mixer can read";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->path_ = path;
    clip->kind_ = ClipKind::Music;
    clip->streamed_ = true;
    clip->lengthUs_ = std::llround(seconds * 1e6);
    clip->frequency_ = deviceFrequency_;
    clip->frames_ = std::llround(seconds * deviceFrequency_);
    return clip;
}

std::shared_ptr<AudioClip> AudioMixer::LoadClipFromMemory(const void* data, size_t size, const std::string& name,
                                                          const std::string& label, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        error = label + ": " + SDL_GetError();
        return nullptr;
    }
    return Decode(rw, name, label, error);
}

std::shared_ptr<AudioClip> AudioMixer::Decode(void* rwp, const std::string& name, const std::string& label,
                                              std::string& error) {
    auto* rw = static_cast<SDL_RWops*>(rwp);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    if (open_) Wake();
    if (open_) {
        // Closed here, not by the mixer: SDL_mixer leaks the source of a file it does not
        // recognise at all (a text file named .wav).
        std::unique_lock<std::mutex> codecs(gMusicCodecs, std::defer_lock);
        if (!StartsAsWav(rw)) codecs.lock();
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
        if (!chunk) error = label + ": not a WAV or OGG sound the mixer can decode (" + Mix_GetError() + ")";
        if (codecs.owns_lock()) codecs.unlock();
        SDL_RWclose(rw);
        if (!chunk) return nullptr;
        clip->chunk_ = chunk;
        clip->bytes_ = chunk->alen;
        ++decodes_;
        clip->frequency_ = deviceFrequency_;
        clip->frames_ = deviceBytesPerFrame_ > 0 ? chunk->alen / deviceBytesPerFrame_ : 0;
    } else {
        // No mixer at all: measure WAV files so playback timing still holds; no samples kept.
        SDL_AudioSpec wav;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
            error = label + ": cannot be measured without an audio mixer (" + SDL_GetError() + ")";
            return nullptr;
        }
        const int bytesPerFrame = wav.channels * static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8);
        clip->frequency_ = wav.freq;
        clip->frames_ = bytesPerFrame > 0 ? len / bytesPerFrame : 0;
        SDL_FreeWAV(buf);
    }
    if (clip->frequency_ > 0) clip->lengthUs_ = (clip->frames_ * 1000000 + clip->frequency_ / 2) / clip->frequency_;
    return clip;
}

int AudioMixer::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (size_t i = 0; i < channelVoice_.size(); ++i)
        if (channelVoice_[i] == voice) return static_cast<int>(i);
    return -1;
}

int AudioMixer::MixLevel(float volume, ClipKind kind) const {
    if (masterMute_ || (kind == ClipKind::Effect && effectsMute_)) return 0;
    return ToMixVolume(volume * masterVolume_);
}

void AudioMixer::ApplyVolume(int channel) {
    const auto c = static_cast<size_t>(channel);
    Mix_Volume(channel, MixLevel(channelVolume_[c], channelKind_[c]));
}

bool AudioMixer::StartStream(int64_t offsetUs) {
    std::lock_guard<std::mutex> codecs(gMusicCodecs);
    auto* music = Mix_LoadMUS(stream_.path.c_str());
    if (!music) {
        Log::Warning("Audio: cannot stream \"" + stream_.name + "\": " + Mix_GetError());
        return false;
    }
    if (Mix_FadeInMusicPos(music, stream_.loop ? -1 : 0, 0, static_cast<double>(offsetUs) * 1e-6) < 0) {
        Log::Warning("Audio: cannot play \"" + stream_.name + "\": " + Mix_GetError());
        Mix_FreeMusic(music);
        return false;
    }
    stream_.music = music;
    return true;
}

void AudioMixer::StopStream() {
    if (!stream_.music) return;
    Mix_HaltMusic();
    std::lock_guard<std::mutex> codecs(gMusicCodecs);
    Mix_FreeMusic(static_cast<Mix_Music*>(stream_.music));
    stream_.music = nullptr;
}

void AudioMixer::ApplyMusicVolume() {
    if (!stream_.voice || !open_) return;
    const int level = MixLevel(stream_.volume, ClipKind::Music);
    if (level == 0) {
        // Silent music does not keep the device awake; it goes on from the clock's position.
        StopStream();
        return;
    }
    if (!stream_.music) {
        int64_t offset = std::max<int64_t>(0, NowUs() - stream_.startUs);
        if (stream_.loop && stream_.lengthUs > 0) offset %= stream_.lengthUs;
        if (!stream_.loop && offset >= stream_.lengthUs) return;  // it has ended meanwhile
        Wake();
        if (!open_) return;
        Mix_VolumeMusic(level);
        if (!StartStream(offset)) stream_.voice = 0;
        return;
    }
    Mix_VolumeMusic(level);
}

VoiceId AudioMixer::StartVoice(const AudioClip& clip, float volume, bool loop) {
    const VoiceId id = ++nextVoice_;
    if (!open_) return id;
    if (clip.streamed_) {
        StopStream();
        stream_ = Stream{id, clip.path_, clip.name_, clip.lengthUs_, NowUs(), loop, volume, nullptr};
        ApplyMusicVolume();
        return id;
    }
    if (clip.kind_ == ClipKind::Effect && effectsMute_) return id;  // nothing to hear: the device may sleep on
    CollectDecodes();
    if (clip.decoding_) {
        waiting_.push_back({id, &clip, volume, loop, NowUs()});
        return id;
    }
    StartVoiceNow(id, clip, volume, loop);
    return id;
}

void AudioMixer::StartVoiceNow(VoiceId id, const AudioClip& clip, float volume, bool loop) {
    if (!clip.chunk_) return;
    Wake();
    if (!open_) return;
    auto* chunk = static_cast<Mix_Chunk*>(clip.chunk_);
    int channel = -1;
    for (int attempt = 0; attempt < 2 && channel < 0; ++attempt) {
        channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            const int now = Mix_AllocateChannels(-1);
            Mix_AllocateChannels(now * 2);
            channelVoice_.resize(static_cast<size_t>(now) * 2, 0);
            channelVolume_.resize(channelVoice_.size(), 0);
            channelKind_.resize(channelVoice_.size(), ClipKind::Other);
        }
    }
    if (channel < 0) return;
    channelVoice_[static_cast<size_t>(channel)] = id;
    channelVolume_[static_cast<size_t>(channel)] = volume;
    channelKind_[static_cast<size_t>(channel)] = clip.kind_;
    ApplyVolume(channel);  // before the first sample is mixed
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play \"" + clip.name() + "\": " + Mix_GetError());
        channelVoice_[static_cast<size_t>(channel)] = 0;
    }
}

void AudioMixer::StopVoice(VoiceId voice) {
    if (voice != 0 && voice == stream_.voice) {
        StopStream();
        stream_ = Stream{};
        return;
    }
    std::erase_if(waiting_, [voice](const WaitingVoice& w) { return w.id == voice; });
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
}

void AudioMixer::SetVoiceVolume(VoiceId voice, float volume) {
    if (voice != 0 && voice == stream_.voice) {
        stream_.volume = volume;
        ApplyMusicVolume();
        return;
    }
    for (auto& w : waiting_)
        if (w.id == voice) w.volume = volume;
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    channelVolume_[static_cast<size_t>(channel)] = volume;
    ApplyVolume(channel);
}

void AudioMixer::StopAllVoices() {
    waiting_.clear();
    StopStream();
    stream_ = Stream{};
    if (open_ && !asleep_) Mix_HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
}

int AudioMixer::VoiceLevel(VoiceId voice) const {
    if (voice != 0 && voice == stream_.voice) return stream_.music ? Mix_VolumeMusic(-1) : 0;
    const int channel = ChannelOf(voice);
    return channel < 0 ? -1 : Mix_Volume(channel, -1);
}

double AudioMixer::MusicPosition() const {
    if (!stream_.music || asleep_) return -1;
    return Mix_GetMusicPosition(static_cast<Mix_Music*>(stream_.music));
}

int AudioMixer::ActiveVoiceCount() const {
    if (!open_ || asleep_) return 0;
    return Mix_Playing(-1) + (stream_.music && Mix_PlayingMusic() ? 1 : 0);
}

void AudioMixer::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyAllVolumes();
}

void AudioMixer::SetMasterMute(bool mute) {
    masterMute_ = mute;
    ApplyAllVolumes();
}

void AudioMixer::SetEffectsMute(bool mute) {
    if (mute == effectsMute_) return;
    effectsMute_ = mute;
    ApplyAllVolumes();
}

void AudioMixer::ApplyAllVolumes() {
    if (!asleep_)
        for (size_t i = 0; i < channelVoice_.size(); ++i)
            if (channelVoice_[i]) ApplyVolume(static_cast<int>(i));
    ApplyMusicVolume();
}

std::string AudioMixer::StartedSoundsJson() const {
    std::string out = "[";
    for (size_t i = 0; i < started_.size(); ++i) {
        const auto& s = started_[i];
        if (i) out += ',';
        out += "{\"frame\":" + std::to_string(s.frame) + ",\"source\":";
        AppendJsonString(out, s.source);
        out += ",\"clip\":";
        AppendJsonString(out, s.clip);
        out += ",\"oneShot\":";
        out += s.oneShot ? "true" : "false";
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace engine
