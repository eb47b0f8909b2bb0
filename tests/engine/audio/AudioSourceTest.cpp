// The AudioSource component in an engine running on its virtual clock.
#include <gtest/gtest.h>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

EngineConfig TestConfig() {
    EngineConfig c;
    c.contentRoots = {QUILLARY_TEST_CONTENT};
    return c;
}

struct AudioSourceTest : ::testing::Test {
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        RegisterAudioModule(engine, AudioMixerOptions{.chunkSize = 256});
    }
    AudioSource* Load(const std::string& fields) {
        const std::string json = R"({"objects": [{"name": "Canvas", "children": [{"name": "Speaker",
            "components": [{"type": "AudioSource", )" +
                                 fields + R"(}]}]}]})";
        EXPECT_TRUE(engine.LoadSceneFromText("Test", json, "test scene"));
        Object* o = engine.Find("Canvas/Speaker");
        return o ? o->GetComponent<AudioSource>() : nullptr;
    }
    AudioMixer& mixer() { return *GetAudioMixer(engine); }

    Engine engine{TestConfig()};
};

TEST_F(AudioSourceTest, StopsPlayingExactlyWhenTheClipLengthHasPassed) {
    for (double dt : {1.0 / 60, 0.02}) {
        auto* s = Load(R"("clip": "tone_half", "playOnAwake": false)");
        ASSERT_TRUE(s);
        engine.Frame(dt);
        s->Play();
        const int frames = dt == 0.02 ? 25 : 30;  // 0.5 s of 20 ms and of 16.667 ms frames
        for (int i = 1; i < frames; ++i) {
            engine.Frame(dt);
            ASSERT_TRUE(s->isPlaying()) << "dt " << dt << " frame " << i;
        }
        engine.Frame(dt);
        EXPECT_FALSE(s->isPlaying()) << "dt " << dt;
        EXPECT_EQ(s->time(), 0);
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeOneShotsAndTheRecordOfStartedSounds) {
    auto* s = Load(R"("clip": "tone_half", "loop": true)");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaying());  // played when the scene made it active
    engine.Frame(1.0 / 60);
    s->PlayOneShot(Asset<AudioClip>(nullptr, "tone_quarter"), 0.5f);
    s->PlayOneShot(Asset<AudioClip>(nullptr, "tone_quarter"));
    ASSERT_EQ(mixer().startedSounds().size(), 3u);
    EXPECT_EQ(mixer().startedSounds()[0], (SoundStart{0, "Canvas/Speaker", "tone_half", false}));
    EXPECT_EQ(mixer().startedSounds()[2], (SoundStart{1, "Canvas/Speaker", "tone_quarter", true}));
    EXPECT_NE(engine.DumpJson().find(R"("sounds")"), std::string::npos);

    // Looping keeps the main sound going long after the one-shots end.
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->player().oneShotCount(), 2u);
    EXPECT_FALSE(s->player().main().stopped);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    mixer().ClearStartedSounds();
    EXPECT_TRUE(mixer().startedSounds().empty());
}

// Plays another object's source from its own OnEnable, as a popup speaks through its child.
class Announcer : public Component {
public:
    Ref<AudioSource> voice;
    void OnEnable() override {
        if (voice) voice->Play();
    }
    void Reflect(Reflector& r) override { r.Field("voice", voice); }
};

TEST_F(AudioSourceTest, ASourcePlayedBeforeItsOwnCreationInTheSameActivationSounds) {
    engine.registry().Register<Announcer>("Announcer", -10);  // woken before the source
    ASSERT_TRUE(engine.LoadSceneFromText("Test", R"({"objects": [{"name": "Popup", "active": false,
        "components": [{"type": "Announcer", "voice": {"path": "Popup/Text", "type": "AudioSource"}}],
        "children": [{"name": "Text", "components": [{"type": "AudioSource", "clip": "tone_half",
                                                      "playOnAwake": false}]}]}]})",
                                         "test scene"));
    engine.Frame(1.0 / 60);
    Object* popup = engine.activeScene().FindRoot("Popup");
    popup->SetActive(true);
    auto* text = popup->transform().Find("Text")->object().GetComponent<AudioSource>();
    EXPECT_TRUE(text->isPlaying());
    ASSERT_EQ(mixer().startedSounds().size(), 1u);
    EXPECT_EQ(mixer().startedSounds()[0].clip, "tone_half");
    EXPECT_NE(text->player().main().voice, 0) << "the mixer was asked to make the sound";
    // Joined the audio system once: a second play and the frames after go on normally.
    engine.Frame(1.0 / 60);
    text->Play();
    EXPECT_EQ(mixer().startedSounds().size(), 2u);
    engine.Destroy(popup);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 0u);
}

TEST_F(AudioSourceTest, DisabledSourcesPlayNothingAndMuteKeepsTime) {
    auto* s = Load(R"("clip": "tone_half", "playOnAwake": false, "volume": 0.5)");
    ASSERT_TRUE(s);
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(mixer().startedSounds().empty());

    s->SetEnabled(true);
    s->Play();
    const VoiceId voice = s->player().main().voice;
    EXPECT_EQ(mixer().VoiceLevel(voice), 64);
    s->mute = true;
    engine.Frame(0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(mixer().VoiceLevel(voice), 0);
    EXPECT_NEAR(s->time(), 0.1, 1e-6);

    // Switching the source off stops it.
    s->object().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, AMissingClipIsAClearErrorAndPlaysNothing) {
    auto* s = Load(R"("clip": "no_such_sound", "playOnAwake": false)");
    ASSERT_TRUE(s);
    EXPECT_TRUE(Log::Contains("sounds/no_such_sound.wav", LogLevel::Error));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(Asset<AudioClip>());
    EXPECT_TRUE(mixer().startedSounds().empty());
}

TEST_F(AudioSourceTest, CopiesTakeSettingsNotPlayback) {
    auto* s = Load(R"("clip": "tone_half", "loop": true, "volume": 0.25, "playOnAwake": false)");
    ASSERT_TRUE(s);
    s->Play();
    Object* copy = engine.Instantiate(s->object());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->volume, 0.25f);
    EXPECT_TRUE(c->loop);
    c->Play();
    EXPECT_NE(c->player().main().voice, s->player().main().voice);
    engine.DestroyImmediate(copy);
    EXPECT_TRUE(s->isPlaying());
}

// The device sleeps after two seconds of silence on the engine clock and wakes inside the call
// that starts the next sound; a press wakes it ahead of the sound it likely asks for.
TEST_F(AudioSourceTest, TheDeviceSleepsWhileSilentAndWakesForTheNextSoundInTheSameCall) {
    auto* s = Load(R"("clip": "tone_half", "playOnAwake": false)");
    ASSERT_TRUE(s);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
    EXPECT_FALSE(mixer().asleep());
    for (int i = 0; i < 65; ++i) engine.Frame(1.0 / 60);
    ASSERT_TRUE(mixer().asleep());
    EXPECT_EQ(mixer().ActiveVoiceCount(), 0);

    s->Play();  // mid-frame, as a tap's handler plays it
    EXPECT_FALSE(mixer().asleep());
    EXPECT_EQ(mixer().VoiceLevel(s->player().main().voice), 128);
    EXPECT_EQ(mixer().ActiveVoiceCount(), 1) << "on the device in the call that asked for it";

    s->Stop();
    for (int i = 0; i < 125; ++i) engine.Frame(1.0 / 60);
    ASSERT_TRUE(mixer().asleep());
    engine.input().QueuePointer({10, 10}, true);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(mixer().asleep()) << "a press wakes the device before its sound is asked for";
    EXPECT_EQ(mixer().sleepCount(), 2);
}

// Music is streamed from its file, never decoded whole. Muted, it stops keeping the device
// awake; heard again, it goes on where the engine clock says it is.
TEST_F(AudioSourceTest, MusicIsStreamedAndMutedMusicLetsTheDeviceSleep) {
    auto* s = Load(R"("clip": "music/tune", "loop": true, "volume": 0.5)");
    ASSERT_TRUE(s);
    const AudioClip* clip = s->clip.Get();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->streamed());
    EXPECT_EQ(clip->bytes(), 0u);
    EXPECT_NEAR(clip->length(), 4.0, 0.01);
    EXPECT_EQ(mixer().decodeCount(), 0);
    const VoiceId voice = s->player().main().voice;
    EXPECT_EQ(mixer().VoiceLevel(voice), 64);
    EXPECT_NEAR(mixer().MusicPosition(), 0, 0.05);

    s->volume = 0;
    for (int i = 0; i < 150; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(mixer().VoiceLevel(voice), 0);
    EXPECT_TRUE(mixer().asleep());
    EXPECT_TRUE(s->isPlaying());

    s->volume = 0.5f;
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(mixer().asleep());
    EXPECT_EQ(mixer().VoiceLevel(voice), 64);
    EXPECT_GT(s->time(), 2.4);
    EXPECT_NEAR(mixer().MusicPosition(), s->time(), 0.05) << "not from the start again";
    s->Stop();
    EXPECT_EQ(mixer().VoiceLevel(voice), -1);
    EXPECT_EQ(mixer().MusicPosition(), -1);
}

// A scene's clips are decoded while it loads; a clip only code names is decoded on its first
// play and kept within the cache's byte budget (with none, only the scene's clips stay).
TEST(AudioClipCache, TheScenesClipsDecodeInItsLoadAndOthersStayWithinTheBudget) {
    Log::SetEcho(false);
    for (size_t budget : {size_t(0), size_t(4) << 20}) {
        Engine engine{TestConfig()};
        RegisterAudioModule(engine, AudioMixerOptions{.chunkSize = 256, .clipCacheBytes = budget});
        AudioMixer& mixer = *GetAudioMixer(engine);
        ASSERT_TRUE(engine.LoadSceneFromText("A", R"({"objects": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "clip": "tone_half", "playOnAwake": false}]}]})",
                                             "test scene"));
        EXPECT_EQ(mixer.decodeCount(), 1) << "decoded inside the load, before any frame";
        auto* s = engine.Find("Speaker")->GetComponent<AudioSource>();
        for (int round = 0; round < 2; ++round) {
            s->Play();
            s->PlayOneShot(Asset<AudioClip>(nullptr, "tone_quarter"));
            mixer.WaitForDecodes();                               // the decoder thread's time
            for (int i = 0; i < 40; ++i) engine.Frame(1.0 / 60);  // both have ended
        }
        EXPECT_EQ(mixer.decodeCount(), budget == 0 ? 3 : 2) << "budget " << budget;
    }
}

}  // namespace
}  // namespace engine
