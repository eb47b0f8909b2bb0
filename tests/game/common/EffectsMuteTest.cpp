// The parent's effects switches ("sound_on" = 0, the stored effects-mute flag) silence every
// effect a scene's own sources play, not only the sound-effect service's; speech plays on.
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UiModule.h"
#include "game/GameModule.h"
#include "game/GameTestSupport.h"
#include "game/tracing/DataManager.h"

namespace {

class EffectsMute : public gametest::GameTest {
protected:
    EffectsMute() {
        engine::RegisterUiModule(engine);
        game::RegisterGameSoundSwitches(engine);
    }
    // The object must be in the loaded scene, as the result of Find is used unchecked.
    engine::AudioSource* Source(const std::string& name) {
        return engine.Find(name)->GetComponent<engine::AudioSource>();
    }
    // Asks the mixer for the level of the source's main voice, because isPlaying() stays true for
    // a muted source. Here 128 is the level of an unmuted voice and 0 is silence.
    int Level(engine::AudioSource* s) { return engine::GetAudioMixer(engine)->VoiceLevel(s->player().main().voice); }
    static constexpr const char* kScene = R"({"objects": [
        {"name": "Correct", "components": [{"type": "AudioSource", "clip": "sfx/tick", "loop": true,
                                            "playOnAwake": false}]},
        {"name": "Word", "components": [{"type": "AudioSource", "clip": "tone_half", "playOnAwake": false}]}]})";
};

TEST_F(EffectsMute, EitherSwitchSilencesAScenesEffectsAndLeavesSpeech) {
    // Either switch alone is enough to silence: "sound_on" at 0, or the flag at exactly 1. A key
    // that was never stored silences nothing.
    struct Case {
        const char* what;
        int soundOn, sfxMute;  // -1: not stored
        bool effectHeard;
    } cases[] = {{"first run", -1, -1, true},
                 {"both on", 1, 0, true},
                 {"sound_on 0", 0, -1, false},
                 {"effects-mute flag", 1, 1, false},
                 {"a flag of 2 is not muted", -1, 2, true}};
    for (const auto& c : cases) {
        // A key left by the case before would otherwise stand in for one that this case wants
        // absent.
        prefs->DeleteAll();
        if (c.soundOn >= 0) prefs->SetInt(engine::kSoundOnKey, c.soundOn);
        if (c.sfxMute >= 0) game::DataManager::SaveSFXMuteValue(c.sfxMute);
        LoadAndStart("S", kScene);
        auto* effect = Source("Correct");
        auto* word = Source("Word");
        effect->Play();
        word->Play();
        EXPECT_TRUE(effect->isPlaying()) << c.what << ": its time runs, muted or not";
        EXPECT_EQ(Level(effect) > 0, c.effectHeard) << c.what;
        EXPECT_EQ(Level(word), 128) << c.what;
    }
}

TEST_F(EffectsMute, AFlagStoredWhileAnEffectPlaysSilencesItFromTheNextFrame) {
    LoadAndStart("S", kScene);
    auto* effect = Source("Correct");
    effect->Play();
    ASSERT_EQ(Level(effect), 128);
    // Only the flag changes here; the source is neither stopped nor played again, so the frame
    // that follows has to apply it.
    game::DataManager::SaveSFXMuteValue(1);
    Frames(1);
    EXPECT_EQ(Level(effect), 0);
    // The effect loops and kept running while muted, so it is heard again at 128 without a second
    // Play().
    game::DataManager::SaveSFXMuteValue(0);
    Frames(1);
    EXPECT_EQ(Level(effect), 128);
}

}  // namespace
