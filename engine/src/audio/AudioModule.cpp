#include "engine/audio/AudioModule.h"

#include <algorithm>

#include "AudioSystem.h"
#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, AudioMixer& mixer, UserClips& userClips, AudioRecorder& recorder)
    : mixer_(mixer), userClips_(userClips), recorder_(recorder), clock_(engine.clock()) {
    mixer_.SetClock(&clock_);
    recorder_.SetClock(&clock_);
}

AudioSystem::~AudioSystem() {
    mixer_.SetClock(nullptr);
    recorder_.SetClock(nullptr);
}

void AudioSystem::Add(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
}

void AudioSystem::LateUpdate() {
    recorder_.Poll();
    for (AudioSource* s : sources_) s->SyncPlayback();
}

void RegisterAudioModule(Engine& engine, AudioMixerOptions options) {
    AudioMixer& mixer = engine.SetService(std::make_unique<AudioMixer>(options));
    UserClips& userClips = engine.SetService(std::make_unique<UserClips>(mixer));
    AudioRecorder& recorder = engine.SetService(std::make_unique<AudioRecorder>(options.frequency));
    engine.AddSystem(std::make_unique<AudioSystem>(engine, mixer, userClips, recorder));
    engine.registry().Register<AudioSource>("AudioSource");

    AudioMixer* m = &mixer;
    Engine* e = &engine;
    engine.assets().RegisterLoader<AudioClip>(
        [m, e](const std::string& name, std::string& error) -> std::shared_ptr<AudioClip> {
            for (const char* ext : {".wav", ".ogg"}) {
                const std::string path = e->assets().Resolve("sounds/" + name + ext);
                if (!path.empty()) return m->LoadClip(path, name, error);
            }
            std::string roots;
            for (const auto& r : e->assets().roots) roots += (roots.empty() ? "" : ", ") + r;
            error = "no sounds/" + name + ".wav or .ogg under the content folders (" + roots + ")";
            return nullptr;
        });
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
