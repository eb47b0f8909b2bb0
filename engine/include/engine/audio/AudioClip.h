#pragma once
// A sound decoded fully into memory, or (music) a file the mixer streams while it plays.
// Clips are shared (asset cache, playing voices) and immutable once loaded.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

// What a clip is for. Effects obey the effects switch; music is streamed, not decoded whole.
enum class ClipKind { Other, Effect, Music };

class AudioClip {
public:
    // A clip with a length and no samples: plays silently, still "plays" on the engine clock
    // (tests, placeholders when the device cannot decode).
    static std::shared_ptr<AudioClip> MakeSilent(const std::string& name, double seconds);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset name ("correct"), not the file path.
    const std::string& name() const { return name_; }
    // The file it was decoded from ("" for clips made in code).
    const std::string& path() const { return path_; }
    // Length of the decoded samples, seconds and whole microseconds.
    double length() const { return static_cast<double>(lengthUs_) * 1e-6; }
    int64_t lengthUs() const { return lengthUs_; }
    // Decoded sample frames and their rate (the device rate when the mixer decoded it).
    int64_t frames() const { return frames_; }
    int frequency() const { return frequency_; }
    // True when there are samples the mixer can play (decoded, or a stream it can open).
    bool hasSamples() const { return chunk_ != nullptr || streamed_; }
    ClipKind kind() const { return kind_; }
    // Played from its file by the mixer's one music stream; holds no samples in memory.
    bool streamed() const { return streamed_; }
    // Bytes of decoded samples held in memory.
    size_t bytes() const { return bytes_; }

private:
    friend class AudioMixer;
    AudioClip() = default;
    std::string name_;
    std::string path_;
    int64_t lengthUs_ = 0;
    int64_t frames_ = 0;
    int frequency_ = 0;
    size_t bytes_ = 0;
    ClipKind kind_ = ClipKind::Other;
    bool streamed_ = false;
    bool decoding_ = false;  // its samples are on their way from the decoder thread
    void* chunk_ = nullptr;  // Mix_Chunk*, owned; freed in the destructor
};

}  // namespace engine
