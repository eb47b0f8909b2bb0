// First-run defaults and the background music following the stored "music_on".
#include "UiFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/BackgroundMusic.h"
#include "engine/ui/FirstRunPrefs.h"

namespace engine::uitest {
namespace {

constexpr const char* kFirstRunScene = R"({"objects": [{"name": "Boot", "components": [{"type": "FirstRunPrefs"}]}]})";

TEST_F(UiTest, FirstRunWritesMissingSoundSettingsDurablyAndKeepsStoredOnes) {
    prefs().SetInt(kSoundOnKey, 0);  // chosen by the child earlier
    ASSERT_TRUE(prefs().Save());
    ASSERT_TRUE(Load(kFirstRunScene));
    EXPECT_EQ(prefs().GetInt(kMusicOnKey, -1), 1);
    EXPECT_EQ(prefs().GetInt(kSoundOnKey, -1), 0);
    // Saved, not just in memory: a second store on the same file sees it.
    EXPECT_EQ(Prefs(prefsPath).GetInt(kMusicOnKey, -1), 1);
    // Nothing missing: nothing to write.
    EXPECT_FALSE(FirstRunPrefs::Apply(*engine));
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u) << Log::Entries().front().message;
}

constexpr const char* kMusicScene = R"({"objects": [{"name": "BackgroundMusic", "components": [
    {"type": "AudioSource", "clip": "tone_half", "volume": 0.8},
    {"type": "BackgroundMusic"}]}]})";

TEST_F(UiTest, MusicVolumeFollowsTheStoredSwitch) {
    struct Case {
        int storedAtStart;  // -1: key absent
        float startVolume;
    };
    for (Case c : {Case{-1, 0.8f}, Case{1, 0.8f}, Case{0, 0.0f}}) {
        if (c.storedAtStart < 0)
            prefs().DeleteKey(kMusicOnKey);
        else
            prefs().SetInt(kMusicOnKey, c.storedAtStart);
        ASSERT_TRUE(Load(kMusicScene));
        auto* source = engine->Find("BackgroundMusic")->GetComponent<AudioSource>();
        auto* music = engine->Find("BackgroundMusic")->GetComponent<BackgroundMusic>();
        EXPECT_FLOAT_EQ(source->volume, c.startVolume) << "stored " << c.storedAtStart;
        EXPECT_TRUE(source->loop);
        Frames(60);  // longer than the clip: it loops
        EXPECT_TRUE(source->isPlaying());

        // A settings toggle is picked up by the next frame...
        prefs().SetInt(kMusicOnKey, c.startVolume > 0 ? 0 : 1);
        Frames(1);
        EXPECT_FLOAT_EQ(source->volume, c.startVolume > 0 ? 0.0f : 0.8f);
        // ...or at once through Refresh.
        prefs().SetInt(kMusicOnKey, c.startVolume > 0 ? 1 : 0);
        music->Refresh();
        EXPECT_FLOAT_EQ(source->volume, c.startVolume);
        engine->DestroyImmediate(engine->Find("BackgroundMusic"));
    }
}

TEST_F(UiTest, MusicKeepsPlayingAcrossScenesAndTheNextSceneCopyGoes) {
    ASSERT_TRUE(Load(kMusicScene));
    Object* first = engine->Find("BackgroundMusic");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scene(), &engine->persistentScene());
    Frames(10);
    const int64_t startedAt = first->GetComponent<AudioSource>()->player().main().startUs;
    ASSERT_TRUE(engine->LoadSceneFromText("Next", kMusicScene, "next scene"));
    Frames(2);
    auto all = engine->FindObjectsOfType<BackgroundMusic>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(&all[0]->object(), first);
    EXPECT_EQ(BackgroundMusic::instance(), all[0]);
    // Not restarted by the load.
    EXPECT_EQ(first->GetComponent<AudioSource>()->player().main().startUs, startedAt);
}

TEST_F(UiTest, MusicWithoutASourceSaysWhatIsMissing) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "BackgroundMusic", "components": [{"type": "BackgroundMusic"}]}]})"));
    Frames(2);
    EXPECT_TRUE(Log::Contains("BackgroundMusic on 'BackgroundMusic' needs an AudioSource", LogLevel::Error));
}

}  // namespace
}  // namespace engine::uitest
