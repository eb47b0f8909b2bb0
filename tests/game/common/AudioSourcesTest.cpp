/*
 * Drives the game's sound service through its static instance, in scenes built from JSON. Where
 * the service finds two sources beside it, the first carries the music and the second the effects,
 * so the tests read mute flags and one-shot counts there and the order of started clips from the
 * mixer. The service outlives a scene load, so a test that needs a fresh one has to clear the
 * game's statics first.
 */
#include "engine/audio/AudioModule.h"
#include "game/GameTestSupport.h"
#include "game/common/AudioSources.h"
#include "game/tracing/DataManager.h"

using game::AudioSources;

namespace {

class Sounds : public gametest::GameTest {
protected:
    // The scene JSON refers to these clips by name, so they are added before a scene loads.
    Sounds() {
        for (const char* name : {"music", "correct", "completed", "wrong", "click"})
            engine.assets().Add<engine::AudioClip>(name, engine::AudioClip::MakeSilent(name, 2.0));
    }
    static std::string Scene(const std::string& name) {
        return R"({"objects": [{"name": ")" + name + R"(", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "AudioSources", "backgroundMusic": "music", "correctSFX": "correct",
             "completedSFX": "completed", "wrongSFX": "wrong", "buttonClickSFX": "click"}]}]})";
    }
    // Returns the static instance, not a lookup in the new scene: a service that survived from an
    // earlier load is what comes back.
    AudioSources* Load(const std::string& name = "Audio") {
        LoadAndStart("S", Scene(name));
        return AudioSources::instance.Get();
    }
    std::vector<std::string> Started() {
        std::vector<std::string> out;
        for (auto& s : engine::GetAudioMixer(engine)->startedSounds()) out.push_back(s.clip);
        return out;
    }
};

TEST_F(Sounds, MuteFlagsAreReadWhenCreated) {
    // Only a stored 1 mutes: the 2 in the last case leaves the music on.
    struct Case {
        int music, sfx;
        bool musicMuted, sfxMuted;
    } cases[] = {{1, 0, true, false}, {0, 1, false, true}, {2, 1, false, true}};
    for (const auto& c : cases) {
        // Without this the first case's service would stay the instance and the later cases would
        // read its flags.
        gametest::ClearGameStatics();
        game::DataManager::SaveMusicMuteValue(c.music);
        game::DataManager::SaveSFXMuteValue(c.sfx);
        AudioSources* a = Load("Audio" + std::to_string(c.music) + std::to_string(c.sfx));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->audioSources.size(), 2u);
        EXPECT_EQ(a->audioSources[0]->mute, c.musicMuted) << c.music;
        EXPECT_EQ(a->audioSources[1]->mute, c.sfxMuted) << c.sfx;
    }
}

TEST_F(Sounds, MusicStartsAndEffectsOverlapUntilAWrongAnswerCutsThem) {
    AudioSources* a = Load();
    ASSERT_NE(a, nullptr);
    auto& music = *a->audioSources[0];
    auto& effects = *a->audioSources[1];
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip.name, "music");

    a->PlayCorrectSFX();
    a->PlayCompletedSFX();
    EXPECT_EQ(effects.player().oneShotCount(), 2u);
    a->PlayWrongSFX();
    EXPECT_EQ(effects.player().oneShotCount(), 1u);  // the earlier effects were stopped
    EXPECT_TRUE(music.isPlaying());                  // music goes on
    a->PlayLockedSFX();                              // no clip set: nothing happens
    // The count staying at 1 shows that an empty clip neither adds a sound nor stops the running
    // one.
    a->PlaySFXClip({}, true);
    EXPECT_EQ(effects.player().oneShotCount(), 1u);
    EXPECT_EQ(Started(), (std::vector<std::string>{"music", "correct", "completed", "wrong"}));
}

TEST_F(Sounds, FirstServiceWinsAndSurvivesSceneLoads) {
    AudioSources* first = Load();
    ASSERT_NE(first, nullptr);
    // The scene brings a second service with it; finding one afterwards means the newcomer gave
    // way.
    LoadAndStart("S", Scene("Audio"));
    EXPECT_EQ(AudioSources::instance.Get(), first);
    EXPECT_EQ(engine.FindObjectsOfType<AudioSources>().size(), 1u);
}

TEST_F(Sounds, TooFewSourcesIsAClearErrorNotACrash) {
    LoadAndStart("S", R"({"objects": [{"name": "Lonely", "components": [
        {"type": "AudioSources", "correctSFX": "correct"}]}]})");
    ASSERT_TRUE(AudioSources::instance);
    EXPECT_TRUE(engine::Log::Contains("'Lonely' needs two AudioSource", engine::LogLevel::Error));
    AudioSources::instance->PlayCorrectSFX();
    AudioSources::instance->PlayWrongSFX();
}

}  // namespace
