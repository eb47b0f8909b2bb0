// Decoding, the device fallback, voices and the master switch. Tests run with
// SDL_AUDIODRIVER=dummy, so the mixer opens silently and still decodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const std::string kSounds = std::string(QUILLARY_TEST_CONTENT) + "/sounds/";
// The dummy device closes in two buffers: short ones keep the tests fast.
const AudioMixerOptions kShortBuffers{.chunkSize = 256};

// Counts log messages that begin with "Audio:". Calling rfind with position 0 matches only at the
// start, so a message that mentions the word later is not counted.
size_t AudioLogLines() {
    size_t n = 0;
    for (const auto& e : Log::Entries())
        if (e.message.rfind("Audio:", 0) == 0) ++n;
    return n;
}

TEST(AudioMixer, WithoutADeviceRunsSilentlyWithOneLogLine) {
    // The log is shared by the whole process, so it is cleared before the mixer is built; the
    // counts below then cover what this constructor wrote.
    Log::Clear();
    AudioMixer mixer(AudioMixerOptions{.openDevice = false});
    EXPECT_FALSE(mixer.audible());
    EXPECT_TRUE(mixer.open());  // the dummy driver still decodes
    EXPECT_EQ(AudioLogLines(), 1u);
    EXPECT_TRUE(Log::Contains("running silently"));
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Error), 0u);
}

TEST(AudioMixer, DecodesWavAndOggWithLengthsFromTheSamples) {
    AudioMixer mixer(kShortBuffers);
    std::string error;
    auto wav = mixer.LoadClip(kSounds + "tone_half.wav", "tone_half", error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->name(), "tone_half");
    // Lengths are whole microseconds, so half a second is 500000. The WAV must match exactly,
    // while the Ogg below is allowed a millisecond.
    EXPECT_EQ(wav->lengthUs(), 500000);
    EXPECT_TRUE(wav->hasSamples());

    auto ogg = mixer.LoadClip(kSounds + "tone_quarter.ogg", "tone_quarter", error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_NEAR(ogg->length(), 0.25, 0.001);
}

// An Ogg clip's length comes from its pages at once; its samples from the decoder thread. A
// voice asked for before they arrive starts when they do, unless it was stopped meanwhile.
TEST(AudioMixer, OggClipsAreMeasuredAtOnceAndDecodedOffTheCallersThread) {
    AudioMixer threaded(kShortBuffers);
    // The same files go through a second mixer that decodes inside LoadClip. Its clips give the
    // true sizes against which the figures read from the pages are checked.
    AudioMixer inline_(AudioMixerOptions{.chunkSize = 256, .decodeOnThread = false});
    ManualAudioClock clock;
    threaded.SetClock(&clock);
    for (const char* file : {"tone_quarter.ogg", "music/tune.ogg"}) {
        std::string error;
        auto measured = threaded.LoadClip(kSounds + file, file, error);
        auto decoded = inline_.LoadClip(kSounds + file, file, error);
        ASSERT_TRUE(measured && decoded) << error;
        // These comparisons come before WaitForDecodes, so frames, length and byte size must
        // already be right whether or not the decoder thread has finished.
        EXPECT_EQ(measured->frames(), decoded->frames()) << file;
        EXPECT_EQ(measured->lengthUs(), decoded->lengthUs()) << file;
        EXPECT_EQ(measured->bytes(), decoded->bytes()) << file;
        // Both voices loop, so neither can end by itself and be mistaken for a stopped one. The
        // second is stopped before the wait: samples that arrive late must not bring it back, so
        // it reads -1 while the first reads the full level, 128.
        const VoiceId heard = threaded.StartVoice(*measured, 1, true);
        const VoiceId stopped = threaded.StartVoice(*measured, 1, true);
        threaded.StopVoice(stopped);
        threaded.WaitForDecodes();
        EXPECT_TRUE(measured->hasSamples()) << file;
        EXPECT_EQ(threaded.VoiceLevel(heard), 128) << file;
        EXPECT_EQ(threaded.VoiceLevel(stopped), -1) << file;
        // The clips belong to this pass of the loop, so the voices that play them are stopped
        // before the clips go out of scope.
        threaded.StopAllVoices();
    }
    EXPECT_EQ(threaded.pendingDecodes(), 0);
}

TEST(AudioMixer, AnOggDamagedBehindItsHeadersIsAnErrorNamingItAndPlaysSilently) {
    std::ifstream in(kSounds + "music/tune.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2000u);
    // The last "OggS" marks the start of the final page, whose position field gives the total
    // length. Keeping that page and the first 200 bytes lets the file still be measured although
    // the audio between them is ruined.
    const size_t lastPage = bytes.rfind("OggS");
    ASSERT_GT(lastPage, 1000u);
    std::fill(bytes.begin() + 200, bytes.begin() + long(lastPage), '\x5a');  // first and last pages intact
    const auto path = std::filesystem::temp_directory_path() / ("damaged-" + std::to_string(::getpid()) + ".ogg");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the mixer opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    Log::Clear();
    AudioMixer mixer(kShortBuffers);
    std::string error;
    auto clip = mixer.LoadClip(path.string(), "damaged", error);
    // Loading succeeds because only the length is needed at this point. The damage shows up in the
    // decoder, so the checks for missing samples and for the logged error have to follow
    // WaitForDecodes.
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 4.0, 0.01);
    mixer.WaitForDecodes();
    EXPECT_FALSE(clip->hasSamples());
    EXPECT_TRUE(Log::Contains(path.filename().string(), LogLevel::Error));
    EXPECT_EQ(mixer.VoiceLevel(mixer.StartVoice(*clip, 1, false)), -1);
    std::filesystem::remove(path);
}

TEST(AudioMixer, BadFilesGiveErrorsNamingTheFile) {
    AudioMixer mixer(kShortBuffers);
    for (const char* file : {"missing.wav", "broken.wav"}) {
        // A fresh string for each file, so a name left from the previous pass cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(mixer.LoadClip(kSounds + file, "x", error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    std::string error;
    const char junk[] = "not a sound at all";
    // A clip from memory has no path, so the label passed in its place is what the error must
    // name.
    EXPECT_FALSE(mixer.LoadClipFromMemory(junk, sizeof junk, "x", "memory:junk", error));
    EXPECT_NE(error.find("memory:junk"), std::string::npos);
}

TEST(AudioMixer, VoicesFollowVolumeAndTheMasterSwitch) {
    AudioMixer mixer(kShortBuffers);
    ManualAudioClock clock;
    mixer.SetClock(&clock);
    std::string error;
    auto clip = mixer.LoadClip(kSounds + "tone_half.wav", "tone_half", error);
    ASSERT_TRUE(clip) << error;

    SoundPlayer p(&mixer);
    p.Play(clip, true, 0.5f);
    const VoiceId voice = p.main().voice;
    // A level is the product of the volumes on a scale of 0 to 128: 0.5 gives 64, 1 gives 128, and
    // 1 under a master volume of 0.25 gives 32.
    EXPECT_EQ(mixer.VoiceLevel(voice), 64);
    p.Update(1.0f);
    EXPECT_EQ(mixer.VoiceLevel(voice), 128);
    mixer.SetMasterMute(true);
    // A muted voice reads 0, not -1: it keeps its place in the mixer and is heard again once the
    // mute is lifted. Only stopping it gives -1.
    EXPECT_EQ(mixer.VoiceLevel(voice), 0);
    mixer.SetMasterMute(false);
    mixer.SetMasterVolume(0.25f);
    EXPECT_EQ(mixer.VoiceLevel(voice), 32);

    p.Stop();
    EXPECT_EQ(mixer.VoiceLevel(voice), -1);
}

TEST(AudioMixer, TheEffectsSwitchSilencesEffectsAndNothingElse) {
    AudioMixer mixer(kShortBuffers);
    std::string error;
    // The effects switch goes by the kind given at load time. The speech clip below is loaded with
    // the default kind and must stay unaffected.
    auto effect = mixer.LoadClip(kSounds + "sfx/tick.wav", "sfx/tick", error, ClipKind::Effect);
    auto speech = mixer.LoadClip(kSounds + "tone_half.wav", "tone_half", error);
    ASSERT_TRUE(effect && speech) << error;
    // Looped, so that it is still playing when the switch is turned back on and its level can
    // return to 128.
    const VoiceId before = mixer.StartVoice(*effect, 1, true);
    mixer.SetEffectsMute(true);
    EXPECT_EQ(mixer.VoiceLevel(before), 0) << "an effect already playing falls silent";
    EXPECT_EQ(mixer.VoiceLevel(mixer.StartVoice(*effect, 1, false)), -1) << "a new one is not even started";
    EXPECT_EQ(mixer.VoiceLevel(mixer.StartVoice(*speech, 1, false)), 128);
    mixer.SetEffectsMute(false);
    EXPECT_EQ(mixer.VoiceLevel(before), 128);
}

TEST(AudioMixer, ManyOverlappingVoicesGrowTheChannels) {
    AudioMixer mixer(AudioMixerOptions{.chunkSize = 256, .voices = 2});
    std::string error;
    auto clip = mixer.LoadClip(kSounds + "tone_half.wav", "tone_half", error);
    ASSERT_TRUE(clip) << error;
    std::vector<VoiceId> voices;
    // Five looping voices on a mixer opened with two. None ends by itself, so a level of 0 or more
    // for all five shows that no voice was refused or cut off to make room for another.
    for (int i = 0; i < 5; ++i) voices.push_back(mixer.StartVoice(*clip, 1, true));
    for (VoiceId v : voices) EXPECT_GE(mixer.VoiceLevel(v), 0);
    mixer.StopAllVoices();
    for (VoiceId v : voices) EXPECT_EQ(mixer.VoiceLevel(v), -1);
}

TEST(AudioMixer, StartedSoundsAsJson) {
    AudioMixer mixer(AudioMixerOptions{.openDevice = false});
    mixer.RecordStart({3, "Canvas/Button", "click", true});
    // A quote and a backslash in the source name must each come out escaped. The expected text is
    // a raw string, so the backslashes in it are exactly those of the JSON.
    mixer.RecordStart({7, "Odd \"name\"\\", "wrong", false});
    EXPECT_EQ(mixer.StartedSoundsJson(), R"([{"frame":3,"source":"Canvas/Button","clip":"click","oneShot":true},)"
                                         R"({"frame":7,"source":"Odd \"name\"\\","clip":"wrong","oneShot":false}])");
    mixer.ClearStartedSounds();
    EXPECT_EQ(mixer.StartedSoundsJson(), "[]");
}

}  // namespace
}  // namespace engine
