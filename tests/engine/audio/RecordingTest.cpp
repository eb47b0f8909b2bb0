// A parent's recording: the take tidied like built-in speech, the microphone through SDL's disk
// driver (capture from a file), no microphone at all, and the user's clip replacing the built-in
// one wherever it is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Recording.h"
#include "engine/audio/UserClips.h"
#include "engine/core/Engine.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// `silence` s, then `tone` s of a 300 Hz sine at `amplitude` (0..1), then `silence` s again.
Take ToneTake(double silence, double tone, double amplitude, int rate = 44100) {
    Take t{rate, {}};
    // The silence is counted once and added at both ends: 0.5 s at 44100 Hz is 22050 samples
    // before the tone and 22050 after it.
    const size_t pad = size_t(silence * rate), n = size_t(tone * rate);
    t.samples.assign(pad, 0);
    for (size_t i = 0; i < n; ++i)
        t.samples.push_back(int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 300 * double(i) / rate))));
    t.samples.insert(t.samples.end(), pad, 0);
    return t;
}

// Loudness of the whole take in decibels relative to full scale, 32768. The take needs at least
// one sample that is not zero: an empty one divides zero by zero, and pure silence gives minus
// infinity.
double RmsDb(const Take& t) {
    double sum = 0;
    for (int16_t s : t.samples) sum += double(s) * s;
    return 20 * std::log10(std::sqrt(sum / double(t.samples.size())) / 32768.0);
}

TEST(Recording, ATakeIsTrimmedAndLevelledOrRefusedWhenNothingWasSaid) {
    struct Case {
        const char* what;
        Take take;
        bool kept;
        double seconds;  // after tidying
    };
    // A kept take shrinks to its tone plus 0.09 s of surroundings, so the first goes from 1.6 s to
    // 0.69 s. A refused take keeps its full length: 1.0 + 0 + 1.0 = 2.0 s for the silence and 0.5
    // + 0.05 + 0.5 = 1.05 s for the click.
    const Case cases[] = {
        {"quiet word between pauses", ToneTake(0.5, 0.6, 0.02), true, 0.6 + 0.09},
        {"loud word: the peak limits the gain", ToneTake(0.2, 0.4, 0.99), true, 0.4 + 0.09},
        {"only silence", ToneTake(1.0, 0, 0), false, 2.0},
        {"a click, not a word", ToneTake(0.5, 0.05, 0.5), false, 1.05},
    };
    for (const Case& c : cases) {
        // TidyTake changes the take in place, so it works on a copy of the constant case.
        Take t = c.take;
        EXPECT_EQ(TidyTake(t), c.kept) << c.what;
        EXPECT_NEAR(t.seconds(), c.seconds, 0.015) << c.what;
    }
    Take quiet = ToneTake(0.5, 0.6, 0.02);
    ASSERT_TRUE(TidyTake(quiet));
    // A sine of amplitude 0.02 has an RMS near -37 dB, so reaching -20 dB takes a gain of about 17
    // dB.
    EXPECT_NEAR(RmsDb(quiet), -20, 0.5);
    Take loud = ToneTake(0.2, 0.4, 0.99);
    ASSERT_TRUE(TidyTake(loud));
    int peak = 0;
    for (int16_t s : loud.samples) peak = std::max(peak, std::abs(int(s)));
    // The 0.99 tone comes in with a peak near 32439. One decibel below full scale is about 29204,
    // and one step more is allowed for rounding.
    EXPECT_LE(peak, int(32768 * std::pow(10, -1.0 / 20)) + 1);  // -1 dBFS
}

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    // Saves the present value before overwriting it. It is copied into a string because setenv may
    // invalidate the pointer from getenv, and nullopt records that the variable was not set, which
    // differs from being set but empty.
    void Set(const char* key, const std::string& value) {
        const char* old = std::getenv(key);
        saved_.push_back({key, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(key, value.c_str(), 1);
    }
    ~Env() {
        // Undone from last to first, because a key may have been set more than once. If an unset
        // key became "disk" and then "dummy", the saved values are nullopt and "disk"; going
        // backwards restores "disk" and then unsets the key, while going forwards would leave
        // "disk" behind.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // One entry for each call of Set, in call order, with repeated keys kept.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct RecorderTest : ::testing::Test {
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("recorder-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The disk driver reads the microphone from a file and writes any output to another.
        env.Set("SDL_DISKAUDIOFILE", (dir / "out.raw").string());
        // Shortens the driver's wait between buffers, so that recording a few seconds takes less
        // than real time.
        env.Set("SDL_DISKAUDIODELAY", "1");
    }
    void TearDown() override { fs::remove_all(dir); }

    // What the microphone hears: raw samples in the device's format (16-bit mono, 44100 Hz).
    std::string WriteMicrophone(const Take& t) {
        const std::string path = (dir / "in.raw").string();
        // Each sample is two bytes, written in the machine's own byte order. The temporary stream
        // closes the file here, before the driver opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(t.samples.data()), std::streamsize(t.samples.size() * 2));
        return path;
    }
    // Records until the take has `seconds` (the disk driver runs at its own pace).
    static void RecordFor(AudioRecorder& r, double seconds) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Ends when the recorder has stopped itself at its limit, when enough has been captured,
        // or after ten seconds, so a stuck driver leads to a failed check in the caller and not to
        // a hang.
        while (r.recording() && r.seconds() < seconds && std::chrono::steady_clock::now() < give_up) {
            r.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        r.Stop();
    }

    fs::path dir;
    // The fixture is built anew for each test, so its destructor puts the variables back when that
    // test ends.
    Env env;
};

TEST_F(RecorderTest, RecordsWhatTheMicrophoneHearsThroughTheDiskDriver) {
    const Take said = ToneTake(0.3, 0.6, 0.1);
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILEIN", WriteMicrophone(said));
    AudioRecorder r;
    std::string error;
    ASSERT_TRUE(r.Start(5, error)) << error;
    EXPECT_EQ(r.driver(), "disk");
    // The microphone file lasts 1.2 s, so recording 2 s takes in all of it and some silence after
    // it.
    RecordFor(r, 2.0);
    EXPECT_FALSE(r.recording());
    // The size is asserted first because std::equal below reads as many samples from the take as
    // the file holds.
    ASSERT_GE(r.take().samples.size(), said.samples.size());
    EXPECT_TRUE(std::equal(said.samples.begin(), said.samples.end(), r.take().samples.begin()));
    Take t = r.take();  // the file, then the driver's silence
    ASSERT_TRUE(TidyTake(t));
    EXPECT_NEAR(t.seconds(), 0.6 + 0.09, 0.015);

    // The length limit stops a take by itself.
    ASSERT_TRUE(r.Start(0.5, error)) << error;
    // Asking for 5 s under a limit of 0.5 s means the loop should end because the recorder
    // stopped, with the take cut to exactly the limit.
    RecordFor(r, 5);
    EXPECT_NEAR(r.seconds(), 0.5, 1e-9);
}

TEST_F(RecorderTest, WithoutAMicrophoneNothingIsRecordedAndTheMessageSaysSo) {
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILEIN", WriteMicrophone(ToneTake(0.1, 0.5, 0.1)));
    AudioRecorder r;
    std::string error;
    // A good take is made first, so that the failed starts below have something they could lose.
    ASSERT_TRUE(r.Start(5, error)) << error;
    RecordFor(r, 1);
    const size_t kept = r.take().samples.size();

    // Two ways of having no microphone: the dummy driver, and the disk driver with an input file
    // that does not exist.
    for (const char* driver : {"dummy", "disk"}) {
        env.Set("SDL_AUDIODRIVER", driver);
        env.Set("SDL_DISKAUDIOFILEIN", (dir / "no-such-file.raw").string());
        error.clear();
        EXPECT_FALSE(r.Start(5, error)) << driver;
        EXPECT_NE(error.find("No microphone was found"), std::string::npos) << driver << ": " << error;
        EXPECT_NE(error.find("Nothing was recorded"), std::string::npos) << driver << ": " << error;
        EXPECT_FALSE(r.recording());
        EXPECT_EQ(r.take().samples.size(), kept) << driver << ": the last take is not lost";
    }
}

struct UserClipsTest : ::testing::Test {
    void SetUp() override {
        Log::Clear();
        Log::SetEcho(false);
        dir = fs::temp_directory_path() / ("user-clips-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers and leaves the folder absent. One test relies on the folder being made
        // when a clip is kept; the other creates it to plant a damaged file.
        fs::remove_all(dir);
        EngineConfig c;
        c.contentRoots = {QUILLARY_TEST_CONTENT};
        engine = std::make_unique<Engine>(c);
        // No device is needed, since these tests read the mixer's record of started sounds and not
        // its output.
        RegisterAudioModule(*engine, AudioMixerOptions{.openDevice = false});
    }
    void TearDown() override {
        // The engine goes first, so that nothing in it still uses the folder when the files are
        // deleted.
        engine.reset();
        fs::remove_all(dir);
    }
    AudioSource* Speaker() {
        EXPECT_TRUE(engine->LoadSceneFromText("Test",
                                              R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
                "clip": "tone_half", "playOnAwake": false}]}]})",
                                              "test scene"));
        return engine->Find("Speaker")->GetComponent<AudioSource>();
    }
    // The clip names from the mixer's record, in the order they were started. A user's clip shows
    // up with the prefix "user:", which is how the tests tell it from the built-in one.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& s : GetAudioMixer(*engine)->startedSounds()) out.push_back(s.clip);
        return out;
    }

    fs::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(UserClipsTest, AKeptClipPlaysInsteadOfTheBuiltInOneUntilItIsRemoved) {
    UserClips& user = *GetUserClips(*engine);
    user.SetFolder(dir.string());
    AudioSource* s = Speaker();
    ASSERT_TRUE(s);
    s->Play();  // resolves the built-in clip now
    std::string error;
    // Kept after the source has already played once, so the next Play must give up the clip it
    // resolved earlier and look again.
    ASSERT_TRUE(user.Keep("tone_half", ToneTake(0, 0.3, 0.1), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "tone_half.wav"));
    s->Play();
    s->PlayOneShot(Asset<AudioClip>(nullptr, "tone_half"));
    s->PlayOneShot(Asset<AudioClip>(nullptr, "tone_quarter"));
    // The first play came before Keep and stays built-in. The later Play and the one-shot of the
    // same name both take the recording, and tone_quarter, which has none, is untouched.
    EXPECT_EQ(Played(), (std::vector<std::string>{"tone_half", "user:tone_half", "user:tone_half", "tone_quarter"}));
    // The take's own 0.3 s, not the half second of the built-in clip.
    EXPECT_NEAR(user.Find("tone_half")->length(), 0.3, 0.001);

    // Found again by a later run, and gone after Remove.
    user.SetFolder(dir.string());
    EXPECT_EQ(user.Names(), std::vector<std::string>{"tone_half"});
    user.RemoveAll();
    EXPECT_FALSE(fs::exists(dir / "tone_half.wav"));
    // Empties the four earlier entries, so the list below holds only the play made after the
    // removal.
    GetAudioMixer(*engine)->ClearStartedSounds();
    s->Play();
    EXPECT_EQ(Played(), std::vector<std::string>{"tone_half"});
}

TEST_F(UserClipsTest, ADamagedRecordingFallsBackToTheBuiltInClipAndABadNameIsRefused) {
    UserClips& user = *GetUserClips(*engine);
    fs::create_directories(dir);
    // Planted before SetFolder, so the folder already holds the file when it is set.
    std::ofstream(dir / "tone_half.wav") << "not a sound";
    user.SetFolder(dir.string());
    AudioSource* s = Speaker();
    s->Play();
    EXPECT_EQ(Played(), std::vector<std::string>{"tone_half"});
    EXPECT_TRUE(Log::Contains("playing the built-in clip"));
    EXPECT_TRUE(fs::exists(dir / "tone_half.wav"));  // left for the parent to record again

    std::string error;
    // A path that climbs out of the folder, an absolute path and an empty name: each must be
    // refused with an error.
    for (const char* bad : {"../outside", "/etc/x", ""}) {
        EXPECT_FALSE(user.Keep(bad, ToneTake(0, 0.3, 0.1), error)) << bad;
        EXPECT_NE(error.find("no clip name"), std::string::npos) << error;
    }
    // Joined to the folder, "../outside" would have landed beside it, so that is where a stray
    // file is looked for.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside.wav"));
}

}  // namespace
}  // namespace engine
