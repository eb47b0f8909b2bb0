#include "engine/ui/UiModule.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/AnimatedButton.h"
#include "engine/ui/BackgroundMusic.h"
#include "engine/ui/FirstRunPrefs.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SceneTransition.h"
#include "engine/ui/SpriteSwapper.h"

namespace engine {
namespace {

// The stored sound switches applied to the mixer: effects are muted while any of the keys
// holds its "muted" value. Read at the start of every frame and when a scene is built, so a
// switch flipped in one frame silences the effects asked for in the next, and no effect a
// scene plays as it wakes slips through.
class SoundSwitches : public System {
public:
    explicit SoundSwitches(Engine& engine) : engine_(engine) { keys_.push_back({kSoundOnKey, 0}); }
    void EarlyUpdate() override { Apply(); }
    void OnSceneBuilt(Scene&) override { Apply(); }
    void AddKey(std::string key, int mutedValue) { keys_.push_back({std::move(key), mutedValue}); }

private:
    void Apply() {
        AudioMixer* mixer = GetAudioMixer(engine_);
        if (!mixer) return;
        const Prefs* prefs = engine_.GetService<Prefs>();
        bool muted = false;
        if (prefs)
            for (const auto& [key, mutedValue] : keys_)
                if (prefs->GetInt(key, mutedValue + 1) == mutedValue) muted = true;
        mixer->SetEffectsMute(muted);
    }
    Engine& engine_;
    std::vector<std::pair<std::string, int>> keys_;  // kept as strings: no allocation per frame
};

}  // namespace

void AddEffectsMuteKey(Engine& engine, const std::string& key, int mutedValue) {
    if (auto* s = engine.GetSystem<SoundSwitches>()) s->AddKey(key, mutedValue);
}

void RegisterUiModule(Engine& engine) {
    engine.AddSystem(std::make_unique<SoundSwitches>(engine));
    ComponentRegistry& reg = engine.registry();
    // Defaults are written before anything reads the stored settings.
    reg.Register<FirstRunPrefs>("FirstRunPrefs", -1000);
    reg.Register<BackgroundMusic>("BackgroundMusic");
    reg.Register<AnimatedButton>("AnimatedButton");
    reg.Register<SpriteSwapper>("SpriteSwapper");
    reg.Register<Popup>("Popup");
    reg.Register<PopupOpener>("PopupOpener");
    reg.Register<SceneTransition>("SceneTransition");
    reg.Register<SceneFader>("SceneFader");
    reg.Register<OrientationLayout>("OrientationLayout");
}

}  // namespace engine
