// Scene transitions: the curtain colour mid-fade, the load behind it, the curtain going away.
#include "../render/RenderTestUtil.h"
#include "UiFixture.h"
#include "engine/render/EventSystem.h"
#include "engine/ui/SceneTransition.h"

namespace engine::uitest {
namespace {

using engine::test::Near;

// What the two test scenes show without a curtain: red for UiTransitionFrom, blue for
// UiTransitionTo.
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

struct SceneTransitionTest : UiTest {
    // Gives null when the loaded scene has no Door. The transition's scene load destroys the Door,
    // so the pointer must be fetched again after each load of UiTransitionFrom.
    SceneTransition* Door() {
        Object* door = engine->Find("Door");
        return door ? door->GetComponent<SceneTransition>() : nullptr;
    }
};

// Frames are 1/60 s, so the curtain takes 30 frames to cover the screen, holds the full colour for
// one more, and is checked half way back 15 frames later. Running both cases on one engine also
// shows that a finished transition leaves nothing that stops the next.
TEST_F(SceneTransitionTest, FadesToTheColourLoadsTheSceneAndFadesAway) {
    struct Case {
        bool overrideColor;
        Color curtain;
    };
    // Both cases store magenta in fadeColor. With overrideColor false the default colour must
    // still win, which proves that the flag decides and not the stored colour.
    for (Case c : {Case{false, SceneTransition::kDefaultFadeColor}, Case{true, Color(1, 0, 1, 1)}}) {
        ASSERT_TRUE(engine->LoadSceneNow("UiTransitionFrom"));
        SceneTransition* door = Door();
        ASSERT_TRUE(door);
        door->overrideColor = c.overrideColor;
        door->fadeColor = {1, 0, 1, 1};
        Frames(1);
        EXPECT_TRUE(Near(Probe(10, 10), kRed));

        ASSERT_TRUE(engine->CallMethod(*door, "StartTransition", {}));
        EXPECT_TRUE(SceneTransition::inProgress());
        Object* curtain = engine->Find("TransitionCurtain");
        ASSERT_TRUE(curtain);
        // The curtain has to outlive the scene it covers, so it belongs to the persistent scene,
        // which a scene load leaves alone.
        EXPECT_EQ(curtain->scene(), &engine->persistentScene());
        Frames(15);  // a quarter second: half way to the colour
        // In the magenta case, half way from (1, 0, 0) to (1, 0, 1) is (1, 0, 0.5). The tolerance
        // of 3/255 leaves room for rounding.
        EXPECT_TRUE(Near(Probe(10, 10), Lerp(kRed, c.curtain, 0.5f), 3 / 255.0f));
        EXPECT_EQ(engine->activeSceneName(), "UiTransitionFrom");
        Frames(15);  // half a second: the colour alone, the new scene loaded behind it
        EXPECT_TRUE(Near(Probe(100, 50), c.curtain));
        EXPECT_EQ(engine->activeSceneName(), "UiTransitionTo");
        EXPECT_TRUE(engine->Find("Arrived"));
        // The Door went with its scene, so the door pointer must not be used from here on.
        EXPECT_FALSE(engine->Find("Door"));
        Frames(1);  // the fade back starts from the full colour
        EXPECT_TRUE(Near(Probe(100, 50), c.curtain));
        Frames(15);
        EXPECT_TRUE(Near(Probe(10, 10), Lerp(c.curtain, kBlue, 0.5f), 3 / 255.0f));
        // Fifteen frames finish the fade, and the sixteenth leaves room for the curtain to be
        // removed.
        Frames(16);
        EXPECT_FALSE(SceneTransition::inProgress());
        EXPECT_FALSE(engine->Find("TransitionCurtain"));
        EXPECT_TRUE(Near(Probe(10, 10), kBlue));
    }
    EXPECT_EQ(Log::CountAtLeast(LogLevel::Warning), 0u);
}

TEST_F(SceneTransitionTest, UnknownSceneOrASecondStartIsRefusedWithAReason) {
    ASSERT_TRUE(engine->LoadSceneNow("UiTransitionFrom"));
    SceneTransition* door = Door();
    door->sceneName = "NoSuchScene";
    door->StartTransition();
    EXPECT_TRUE(Log::Contains("SceneTransition on 'Door': sceneName 'NoSuchScene' names no scene", LogLevel::Error));
    // A refused start must not leave the transition marked as running, or the valid start below
    // would be refused too.
    EXPECT_FALSE(SceneTransition::inProgress());

    door->sceneName = "UiTransitionTo";
    door->StartTransition();
    door->StartTransition();
    EXPECT_TRUE(Log::Contains("a transition is already running", LogLevel::Warning));
    // The full course above takes 62 frames, so 70 are enough for the one accepted start to
    // finish.
    Frames(70);
    EXPECT_EQ(engine->activeSceneName(), "UiTransitionTo");
    EXPECT_FALSE(SceneTransition::inProgress());
}

TEST_F(SceneTransitionTest, TheCurtainSwallowsPresses) {
    ASSERT_TRUE(engine->LoadSceneNow("UiTransitionFrom"));
    Door()->StartTransition();
    // After one frame the fade has barely begun, yet a press must already hit something.
    Frames(1);
    EXPECT_NE(EventSystem::Raycast({10, 10}), nullptr);
}

}  // namespace
}  // namespace engine::uitest
