#pragma once
// Per-frame audio bookkeeping: the engine clock for the mixer, live sources to sync, the
// device's sleep, and the decoded clips kept for reuse.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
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

// Decoded clips by name: those the live scenes name stay (pinned) until the next scene load;
// others played lately are kept while they fit the byte budget, least lately used going first.
// A clip still playing lives on in its voice when the cache lets it go.
class ClipCache {
public:
    explicit ClipCache(size_t budgetBytes) : budget_(budgetBytes) {}
    std::shared_ptr<AudioClip> Find(const std::string& name);
    void Put(const std::string& name, std::shared_ptr<AudioClip> clip);
    // Replaces the pinned names (kept whatever the budget) and lets go of what no longer fits.
    void Pin(const std::vector<std::string>& names);
    bool Has(const std::string& name) const { return entries_.count(name) != 0; }
    size_t bytes() const { return bytes_; }
    size_t budget() const { return budget_; }

private:
    void Trim();
    struct Entry {
        std::shared_ptr<AudioClip> clip;
        uint64_t lastUse = 0;
        bool pinned = false;
    };
    std::map<std::string, Entry> entries_;
    std::set<std::string> pinned_;
    size_t budget_;
    size_t bytes_ = 0;  // of the entries not pinned
    uint64_t uses_ = 0;
};

class AudioSystem : public System {
public:
    AudioSystem(Engine& engine, AudioMixer& mixer, UserClips& userClips, AudioRecorder& recorder,
                size_t clipCacheBytes);
    ~AudioSystem() override;
    void EarlyUpdate() override;
    void LateUpdate() override;
    void OnSceneBuilt(Scene& scene) override;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    AudioMixer& mixer() { return mixer_; }
    UserClips& userClips() { return userClips_; }
    ClipCache& clips() { return clips_; }

private:
    Engine& engine_;
    AudioMixer& mixer_;
    UserClips& userClips_;
    AudioRecorder& recorder_;
    EngineAudioClock clock_;
    ClipCache clips_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
