// Playback state on the engine clock, driven by a fake clock.
#include <gtest/gtest.h>

#include "engine/audio/SoundPlayer.h"

namespace engine {
namespace {

constexpr int64_t kFrameUs = 16667;  // one frame at 60 Hz

struct SoundPlayerTest : ::testing::Test {
    void SetUp() override { mixer.SetClock(&clock); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) clock.Advance(kFrameUs);
    }
    ManualAudioClock clock;
    AudioMixer mixer{AudioMixerOptions{.openDevice = false}};
    std::shared_ptr<AudioClip> half = AudioClip::MakeSilent("half", 0.5);
    std::shared_ptr<AudioClip> tenth = AudioClip::MakeSilent("tenth", 0.1);
};

TEST_F(SoundPlayerTest, PlayingUntilExactlyTheClipLengthHasPassed) {
    struct Case {
        int64_t elapsedUs;
        bool loop;
        bool playing;
    };
    const Case cases[] = {
        {0, false, true},       {499999, false, true}, {500000, false, false},
        {900000, false, false}, {500000, true, true},  {5000000, true, true},
    };
    for (const auto& c : cases) {
        clock.nowUs = 1000000;
        SoundPlayer p(&mixer);
        ASSERT_TRUE(p.Play(half, c.loop, 1));
        clock.nowUs += c.elapsedUs;
        EXPECT_EQ(p.IsPlaying(), c.playing) << c.elapsedUs << " us, loop " << c.loop;
    }
}

TEST_F(SoundPlayerTest, FrameCountsFollowTheIntegerClock) {
    SoundPlayer p(&mixer);
    p.Play(half, false, 1);
    Frames(29);  // 483343 us
    EXPECT_TRUE(p.IsPlaying());
    Frames(1);  // 500010 us
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(SoundPlayerTest, StopAndRestart) {
    SoundPlayer p(&mixer);
    EXPECT_FALSE(p.Play(nullptr, false, 1));
    EXPECT_FALSE(p.IsPlaying());

    p.Play(half, true, 1);
    Frames(10);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.Time(), 0);

    // Play again restarts from the beginning rather than resuming.
    p.Play(half, false, 1);
    Frames(20);
    p.Play(half, false, 1);
    EXPECT_EQ(p.Time(), 0);
    Frames(29);
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(SoundPlayerTest, LoopingTimeWraps) {
    SoundPlayer p(&mixer);
    p.Play(tenth, true, 1);
    clock.nowUs += 250000;
    EXPECT_NEAR(p.Time(), 0.05, 1e-9);
    p.Play(tenth, false, 1);
    clock.nowUs += 60000;
    EXPECT_NEAR(p.Time(), 0.06, 1e-9);
}

TEST_F(SoundPlayerTest, OneShotsOverlapTheMainSoundAndEachOther) {
    SoundPlayer p(&mixer);
    p.Play(tenth, false, 1);
    p.PlayOneShot(half, 1, 1);
    clock.nowUs += 200000;
    p.PlayOneShot(tenth, 0.5f, 1);
    EXPECT_FALSE(p.IsMainPlaying());
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.oneShotCount(), 2u);

    // Play cuts the main sound only; one-shots carry on.
    p.Play(tenth, false, 1);
    clock.nowUs += 150000;
    EXPECT_FALSE(p.IsMainPlaying());
    EXPECT_TRUE(p.IsPlaying());  // the half clip still has 0.15 s to go
    clock.nowUs += 150000;
    EXPECT_FALSE(p.IsPlaying());

    // Finished one-shot slots are reused, so the list stays small.
    for (int i = 0; i < 50; ++i) {
        p.PlayOneShot(tenth, 1, 1);
        clock.nowUs += 100000;
    }
    EXPECT_LE(p.oneShotCount(), 2u);

    p.PlayOneShot(half, 1, 1);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(SoundPlayerTest, WorksWithoutAMixer) {
    // No mixer: time stands still at 0, state is still kept.
    SoundPlayer p;
    p.Play(half, false, 1);
    EXPECT_TRUE(p.IsPlaying());
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(SoundPlayerTest, CopyStartsSilent) {
    SoundPlayer p(&mixer);
    p.Play(half, true, 1);
    SoundPlayer copy(p);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(copy.mixer(), &mixer);
    EXPECT_TRUE(p.IsPlaying());
}

}  // namespace
}  // namespace engine
