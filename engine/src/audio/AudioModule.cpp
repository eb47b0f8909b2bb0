/*
 * Sets up the engine's sound services and keeps decoded clips at hand. RegisterAudioModule creates
 * the mixer, the user clips and the recorder as services, hands them to an AudioSystem and
 * registers a clip loader that asks the system's ClipCache before it decodes. When a scene is
 * built, the system gathers the clip names its components hold, pins them in the cache and loads
 * them. Each frame it polls the recorder, syncs the registered sources and updates the mixer, in
 * that order. The cache counts the bytes of unpinned clips alone against its budget.
 */
#include "engine/audio/AudioModule.h"

#include <SDL.h>

#include <algorithm>

#include "AudioSystem.h"
#include "engine/audio/AudioSource.h"

namespace engine {

// Acts on the calling thread alone, so it has to run on the very thread whose SDL data should go;
// this matters for threads not started through SDL.
void ReleaseThreadAudioState() {
    SDL_TLSCleanup();
}

ClipKind ClipKindOf(const std::string& name) {
    // rfind with position 0 can match at the very start only, so this is a prefix test: "sfx/jump"
    // is an Effect, "old/sfx/jump" is Other.
    if (name.rfind("sfx/", 0) == 0) return ClipKind::Effect;
    if (name.rfind("music/", 0) == 0) return ClipKind::Music;
    return ClipKind::Other;
}

std::shared_ptr<AudioClip> ClipCache::Find(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    // A hit makes the entry the newest, so Trim takes it last; Has() leaves the order alone.
    it->second.lastUse = ++uses_;
    return it->second.clip;
}

void ClipCache::Put(const std::string& name, std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Entry& e = entries_[name];
    // The old clip leaves the count under the flag it was counted with, so this must come before
    // e.pinned changes. Replacing an unpinned 3 MB clip with a 5 MB one moves bytes_ by -3 and
    // then +5.
    if (e.clip && !e.pinned) bytes_ -= e.clip->bytes();
    e.clip = std::move(clip);
    e.lastUse = ++uses_;
    e.pinned = pinned_.count(name) != 0;
    if (!e.pinned) bytes_ += e.clip->bytes();
    // A clip larger than the whole budget is dropped again right here; the caller's own pointer
    // still keeps it alive.
    Trim();
}

void ClipCache::Pin(const std::vector<std::string>& names) {
    pinned_ = std::set<std::string>(names.begin(), names.end());
    // Counted afresh because any entry may have changed sides: clips no longer named start to
    // weigh on the budget, and newly named ones stop.
    bytes_ = 0;
    for (auto& [name, e] : entries_) {
        e.pinned = pinned_.count(name) != 0;
        if (!e.pinned) bytes_ += e.clip->bytes();
    }
    Trim();
}

void ClipCache::Trim() {
    // With a budget of 10 and unpinned clips a (size 4, use 1), b (5, use 3) and c (4, use 2), the
    // total of 13 is too much: a goes, 9 is left and the loop ends.
    while (bytes_ > budget_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (!it->second.pinned && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // With nothing but pinned entries left there is nothing to erase, and erase(end()) would
        // be undefined.
        if (oldest == entries_.end()) return;
        bytes_ -= oldest->second.clip->bytes();
        entries_.erase(oldest);
    }
}

namespace {
// Every clip name a component's fields hold (lists, maps and structs included).
class ClipNames : public Reflector {
public:
    explicit ClipNames(std::vector<std::string>& out) : out_(out) {}
    void VisitField(const char*, void* value, const TypeOps& ops) override { Visit(value, ops); }

private:
    void Visit(void* value, const TypeOps& ops) {
        switch (ops.kind) {
            case FieldKind::Asset:
                if (ops.assetType == typeid(AudioClip))
                    if (const std::string* name = ops.assetName(value); name && !name->empty()) out_.push_back(*name);
                break;
            case FieldKind::List: {
                const size_t n = ops.size(value);
                // Elements go back through Visit, so nesting of any depth works: a list of structs
                // reaches reflect, which calls VisitField for the inner fields, which calls Visit
                // again.
                for (size_t i = 0; i < n; ++i) Visit(ops.at(value, i), *ops.element);
                break;
            }
            case FieldKind::Map: {
                std::vector<std::string> keys;
                ops.keys(value, keys);
                for (auto& k : keys) Visit(ops.entry(value, k), *ops.element);
                break;
            }
            case FieldKind::Struct:
                ops.reflect(value, *this);
                break;
            default:
                break;
        }
    }
    std::vector<std::string>& out_;
};

// Walks the object and its descendants without asking whether they are active, so a clip on a
// hidden object is gathered too.
void CollectClipNames(const Object& o, std::vector<std::string>& out) {
    ClipNames names(out);
    for (auto& c : o.components()) c->Reflect(names);
    for (auto& child : o.children()) CollectClipNames(*child, out);
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioMixer& mixer, UserClips& userClips, AudioRecorder& recorder,
                         size_t clipCacheBytes)
    : engine_(engine),
      mixer_(mixer),
      userClips_(userClips),
      recorder_(recorder),
      clock_(engine.clock()),
      clips_(clipCacheBytes) {
    // Both keep a pointer to the clock_ member, so the destructor has to take it back before
    // clock_ is gone.
    mixer_.SetClock(&clock_);
    recorder_.SetClock(&clock_);
}

AudioSystem::~AudioSystem() {
    mixer_.SetClock(nullptr);
    recorder_.SetClock(nullptr);
}

void AudioSystem::Add(AudioSource* source) {
    // The list holds plain pointers it does not own, each at most once; a source must call Remove
    // before it dies.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    // The last entry fills the gap, so removal moves no others but does not keep the order.
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
}

void AudioSystem::EarlyUpdate() {
    // A press usually asks for a sound a moment later: have the device ready for it.
    if (engine_.input().pressedThisFrame()) mixer_.Wake();
}

void AudioSystem::LateUpdate() {
    recorder_.Poll();
    // Sources pass on their volume first, so the mixer's update in this same frame already has it.
    for (AudioSource* s : sources_) s->SyncPlayback();
    mixer_.Update();
}

void AudioSystem::OnSceneBuilt(Scene& scene) {
    // Decoded now, inside the load, so no frame waits on a decoder when one first plays.
    std::vector<std::string> names;
    // Pin replaces the whole set, so the persistent scene's names must be gathered again each time
    // or its clips would lose their pins.
    for (Scene* s : {&scene, &engine_.persistentScene()})
        for (auto& root : s->roots()) CollectClipNames(*root, names);
    // unique drops adjacent duplicates only, hence the sort.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Pinning comes before loading: Put looks the name up in pinned_, and a clip loaded earlier
    // would count against the budget and might be trimmed at once.
    clips_.Pin(names);
    for (const std::string& name : names) {
        if (!clips_.Has(name)) engine_.assets().Load<AudioClip>(name);
        // The first Find of a user's clip decodes it, so that cost falls into the load as well.
        userClips_.Find(name);
    }
}

void RegisterAudioModule(Engine& engine, AudioMixerOptions options) {
    AudioMixer& mixer = engine.SetService(std::make_unique<AudioMixer>(options));
    UserClips& userClips = engine.SetService(std::make_unique<UserClips>(mixer));
    AudioRecorder& recorder = engine.SetService(std::make_unique<AudioRecorder>(options.frequency));
    auto& system = static_cast<AudioSystem&>(
        engine.AddSystem(std::make_unique<AudioSystem>(engine, mixer, userClips, recorder, options.clipCacheBytes)));
    engine.registry().Register<AudioSource>("AudioSource");

    // The lambdas below keep these raw pointers, so the mixer, the engine and the system must live
    // as long as the loader, the locator or the dump section can be called.
    AudioMixer* m = &mixer;
    Engine* e = &engine;
    ClipCache* cache = &system.clips();
    engine.assets().RegisterLoader<AudioClip>(
        [m, e, cache](const std::string& name, std::string& error) -> std::shared_ptr<AudioClip> {
            if (auto kept = cache->Find(name)) return kept;
            for (const char* ext : {".wav", ".ogg"}) {
                const std::string path = e->assets().Resolve("sounds/" + name + ext);
                if (path.empty()) continue;
                // The first file found decides: if a .wav exists but fails to decode, the .ogg is
                // not tried. Put ignores the null clip, so a failure never enters the cache.
                auto clip = m->LoadClip(path, name, error, ClipKindOf(name));
                cache->Put(name, clip);
                return clip;
            }
            std::string roots;
            for (const auto& r : e->assets().roots) roots += (roots.empty() ? "" : ", ") + r;
            error = "no sounds/" + name + ".wav or .ogg under the content folders (" + roots + ")";
            return nullptr;
        });
    // Having a locator also makes AssetRegistry hold clips weakly, which leaves it to ClipCache
    // and the users of a clip to keep it in memory.
    engine.assets().RegisterLocator<AudioClip>([e](const std::string& name, std::string& error) {
        for (const char* ext : {".wav", ".ogg"})
            if (!e->assets().Resolve("sounds/" + name + ext).empty()) return true;
        error = "no sounds/" + name + ".wav or .ogg under the content folders";
        return false;
    });
    engine.AddDumpSection("sounds", [m] { return m->StartedSoundsJson(); });
}

AudioMixer* GetAudioMixer(Engine& engine) {
    return engine.GetService<AudioMixer>();
}

UserClips* GetUserClips(Engine& engine) {
    return engine.GetService<UserClips>();
}

AudioRecorder* GetAudioRecorder(Engine& engine) {
    return engine.GetService<AudioRecorder>();
}

}  // namespace engine
