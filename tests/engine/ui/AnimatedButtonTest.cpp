// Animated buttons: the click sound obeys "sound_on", the squash, the interactable mirror.
#include <algorithm>

#include "UiFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Button.h"
#include "engine/ui/AnimatedButton.h"

namespace engine::uitest {
namespace {

// The clip and the object path here must match the strings ClickSounds compares against.
constexpr const char* kButtonScene = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
  "children": [{"name": "Play", "components": [
    {"type": "RectTransform", "sizeDelta": [400, 200]},
    {"type": "Image"}, {"type": "Button"},
    {"type": "AnimatedButton", "clickSound": "tone_half"}]}]}]})";

// Loads the button scene before every test and keeps pointers into it. The base SetUp runs first
// because loading needs the engine, and one frame passes before the test body starts.
struct AnimatedButtonTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(Load(kButtonScene));
        play = engine->Find("Canvas/Play");
        ASSERT_TRUE(play);
        animated = play->GetComponent<AnimatedButton>();
        button = play->GetComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        Frames(1);
    }
    // Counts starts recorded since the last ClearStartedSounds. Source, clip and one-shot flag
    // must all match, so other sounds do not disturb the result.
    size_t ClickSounds() {
        auto& started = GetAudioMixer(*engine)->startedSounds();
        return static_cast<size_t>(std::count_if(started.begin(), started.end(), [](const SoundStart& s) {
            return s.source == "Canvas/Play" && s.clip == "tone_half" && s.oneShot;
        }));
    }
    const Vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
    Object* play = nullptr;
    AnimatedButton* animated = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(AnimatedButtonTest, ClickSoundPlaysOnlyWhileSoundIsOn) {
    struct Case {
        int soundOn;  // -1: never stored
        size_t sounds;
    };
    // The order matters: the last case deletes the key after 0 was stored, so it hears a sound
    // only if the deletion works and a missing key counts as on.
    for (Case c : {Case{1, 1}, Case{0, 0}, Case{-1, 1}}) {
        if (c.soundOn < 0)
            prefs().DeleteKey(kSoundOnKey);
        else
            prefs().SetInt(kSoundOnKey, c.soundOn);
        GetAudioMixer(*engine)->ClearStartedSounds();
        // The click counter runs on across the cases, so each one compares with its own starting
        // value.
        const int before = clicks;
        Tap(centre);
        EXPECT_EQ(clicks, before + 1) << "sound_on " << c.soundOn;
        EXPECT_EQ(ClickSounds(), c.sounds) << "sound_on " << c.soundOn;
        // Leaves more time than the 21 frames in which the bounce settles, so the next tap meets a
        // button at rest.
        Frames(30);
    }
}

TEST_F(AnimatedButtonTest, ClickBouncesDownPastRestAndSettles) {
    button->pressedScale = 1;  // only the bounce moves the scale here
    animated->clickSound = {};
    button->Press();
    EXPECT_TRUE(animated->isAnimating());
    float smallest = 1, largest = 1;
    for (int i = 0; i < 21; ++i) {  // 0.35 s
        engine->Frame(kDt);
        smallest = std::min(smallest, play->transform().localScale.x);
        largest = std::max(largest, play->transform().localScale.x);
        EXPECT_FLOAT_EQ(play->transform().localScale.x, play->transform().localScale.y);
    }
    // The scale is sampled once per frame and may miss the exact lowest point, hence the
    // tolerance: 0.88 to 0.92 passes.
    EXPECT_NEAR(smallest, 0.9f, 0.02f);
    // Gentle: a visible spring back, but only a few percent above the rest size.
    EXPECT_GT(largest, 1.02f);
    EXPECT_LT(largest, 1.06f);
    EXPECT_FALSE(animated->isAnimating());
    // Compared exactly, because a small remainder left after each click would add up over many
    // clicks.
    EXPECT_EQ(play->transform().localScale, Vec3(1, 1, 1));

    // A second click mid-squash restarts from the rest scale, not from the squashed one.
    button->Press();
    // Four frames is well inside the 21-frame bounce, so the second press lands while the first is
    // still running. The 24 frames after it are enough for a full bounce.
    Frames(4);
    button->Press();
    Frames(24);
    EXPECT_EQ(play->transform().localScale, Vec3(1, 1, 1));
}

TEST_F(AnimatedButtonTest, InteractableMirrorsTheButtonBothWays) {
    std::string error;
    // Writing the field alone does not reach the button; the following frame carries it over. The
    // opposite direction below also waits for a frame.
    ASSERT_TRUE(engine->SetField(*animated, "interactable", "false", &error)) << error;
    Frames(1);
    EXPECT_FALSE(button->interactable);
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ClickSounds(), 0u);

    button->interactable = true;
    Frames(1);
    EXPECT_TRUE(animated->interactable);
    // Unlike a field write, this call must update the button at once, so no frame runs before the
    // check.
    animated->SetInteractable(false);
    EXPECT_FALSE(button->interactable);
}

// The fixture's pointers were taken from the button scene, so the new object is looked up by name.
// Loading still succeeds without a Button; the problem shows as a logged error, and as an
// exception once the click handler is called.
TEST_F(AnimatedButtonTest, WithoutAButtonItSaysSo) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Lonely", "components": [{"type": "AnimatedButton"}]}]})"));
    EXPECT_TRUE(Log::Contains("AnimatedButton on 'Lonely' needs a Button", LogLevel::Error));
    EXPECT_THROW(engine->Find("Lonely")->GetComponent<AnimatedButton>()->onClick(), MissingReferenceError);
}

}  // namespace
}  // namespace engine::uitest
