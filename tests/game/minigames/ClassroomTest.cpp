// The classroom: a chosen module's picture and the intro show at once, its scene loads through
// the kit's curtain one second of real time later, and sleeping modules answer with a sound.
#include "engine/audio/AudioModule.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/SceneTransition.h"
#include "game/letters/LettersTestSupport.h"
#include "game/minigames/classroom/ClassroomGameController.h"
#include "game/minigames/classroom/ModuleButton.h"

namespace {

using engine::Log;
using engine::LogLevel;
using game::Classroom::GameController;

// Three modules: two whose scenes exist in the test content, one still asleep.
constexpr const char* kClassroom = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Sounds", "components": [
    {"type": "AudioSource", "playOnAwake": false}, {"type": "AudioSource", "playOnAwake": false},
    {"type": "AudioSources", "lockedSFX": "locked"}]},
  {"name": "Classroom", "components": [
    {"type": "Classroom.GameController", "intro": {"path": "Canvas/Intro"},
     "moduleImageParent": {"path": "Canvas/Intro/Display"},
     "modulesPrefabs": [{"path": "Canvas/Pictures/A"}, {"path": "Canvas/Pictures/B"}, {"path": "Canvas/Pictures/C"}],
     "scenes": ["UiTransitionTo", "UiTransitionFrom", "NoSuchScene"]},
    {"type": "SceneTransition", "duration": 0.5}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Pictures", "active": false, "children": [
      {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "C", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "SleepingButton", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#FF0000"},
      {"type": "Classroom.ModuleButton", "controller": {"path": "Classroom", "type": "Classroom.GameController"},
       "index": 2}]},
    {"name": "AwakeButton", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#FF0000"},
      {"type": "Classroom.ModuleButton", "controller": {"path": "Classroom", "type": "Classroom.GameController"},
       "index": 0}]},
    {"name": "Intro", "active": false, "components": [{"type": "RectTransform"}], "children": [
      {"name": "Display", "components": [{"type": "RectTransform"}]}]}]}]})";

// The constructor adds the "locked" clip and SetUp then loads the scene. GoogleTest runs them in
// that order, so the clip is already there when the AudioSources component that names it comes up.
class ClassroomTest : public letterstest::LettersTest {
protected:
    ClassroomTest() { engine.assets().Add<engine::AudioClip>("locked", engine::AudioClip::MakeSilent("locked", 0.5)); }
    void SetUp() override { LoadAndStart("Classroom", kClassroom); }
    // Looks the controller up afresh at each call, so this and the two helpers below work only
    // while the classroom is the loaded scene.
    GameController& C() { return *Find("Classroom")->GetComponent<GameController>(); }
    engine::Object* Intro() { return C().intro.Get(); }
    int Pictures() { return C().moduleImageParent->childCount(); }
    // Frames until the curtain starts falling, at most `limit`.
    int FramesUntilCurtain(int limit) {
        // Runs a frame before each look, so the count starts at 1, and stops on the very frame the
        // curtain appears. A result of -1 means it did not start within the limit.
        for (int f = 1; f <= limit; ++f) {
            Frames(1);
            if (engine::SceneTransition::inProgress()) return f;
        }
        return -1;
    }
    // Takes errors as well as warnings, so an empty result means neither was logged.
    std::string Warnings() {
        std::string out;
        for (auto& e : Log::Entries())
            if (e.level >= LogLevel::Warning) out += e.message + "\n";
        return out;
    }
};

TEST_F(ClassroomTest, AChoiceShowsItsPictureAndIntroAtOnceAndLoadsItsSceneOneSecondLater) {
    C().ChooseModule(1);
    // These checks come before any frame has run, which is what "at once" means here. The prefab
    // "B" sits under the inactive "Pictures", so being active in the hierarchy also proves that
    // the shown picture hangs under the intro.
    EXPECT_EQ(Pictures(), 1);
    EXPECT_EQ(C().moduleImageParent->GetChild(0)->object().name, "B");
    EXPECT_TRUE(C().moduleImageParent->GetChild(0)->object().activeInHierarchy());
    EXPECT_TRUE(Intro()->activeInHierarchy());
    // 60 frames of 1/60 s are the second; the curtain starts on the first frame after it.
    EXPECT_EQ(FramesUntilCurtain(120), 60);
    EXPECT_TRUE(Intro()->activeInHierarchy()) << "the intro stays up while the curtain falls";
    // The curtain is set to 0.5 s, which is 30 frames, so 40 carry the test past the change of
    // scene.
    Frames(40);
    EXPECT_EQ(engine.activeSceneName(), "UiTransitionFrom");
    EXPECT_NE(Find("Door"), nullptr);
    EXPECT_EQ(Warnings(), "");
}

TEST_F(ClassroomTest, ASecondChoiceWithinTheSecondAddsAPictureAndItsLateTransitionIsQuiet) {
    C().ChooseModule(0);
    Frames(30);
    C().ChooseModule(1);
    EXPECT_EQ(Pictures(), 2);
    // The first choice is already 30 frames old here, so 30 more complete its 60. The second
    // choice does not restart the wait.
    EXPECT_EQ(FramesUntilCurtain(120), 30) << "the first choice leaves one second after it was made";
    Frames(60);  // the second choice's second passes while the first curtain is up
    EXPECT_EQ(engine.activeSceneName(), "UiTransitionTo");
    EXPECT_NE(Find("Arrived"), nullptr);
    // Another second of frames, long enough for a late load by the second choice to show itself as
    // a change to "UiTransitionFrom".
    Frames(60);
    EXPECT_EQ(engine.activeSceneName(), "UiTransitionTo");
    EXPECT_EQ(Warnings(), "");
}

TEST_F(ClassroomTest, AContinuationAfterTheClassroomIsGoneDoesNothing) {
    C().ChooseModule(0);
    // Leaves the classroom directly while the wait is still running. Module 0 would load
    // "UiTransitionTo", a different scene, so a continuation that still acted would be seen. The
    // 120 frames are twice its delay.
    engine.LoadScene("UiTransitionFrom");
    Frames(120);
    EXPECT_EQ(engine.activeSceneName(), "UiTransitionFrom");
    EXPECT_FALSE(engine::SceneTransition::inProgress());
    EXPECT_EQ(Warnings(), "");
}

TEST_F(ClassroomTest, AnIndexOutsideEitherListIsLoggedByIndexAndChangesNothing) {
    // The lists now differ in length, two pictures against three scenes, so the indexes tried are
    // one below zero, one inside the scene list only, one just past both and one far outside.
    C().modulesPrefabs.pop_back();  // index 2 now has a scene but no picture
    for (int index : {-1, 2, 3, 99}) {
        SCOPED_TRACE(index);
        // Cleared for each index, so that the count of exactly one error belongs to this call
        // alone.
        Log::Clear();
        C().ChooseModule(index);
        ASSERT_EQ(Log::CountAtLeast(LogLevel::Error), 1);
        EXPECT_NE(Log::Entries().back().message.find("module index " + std::to_string(index)), std::string::npos)
            << Log::Entries().back().message;
    }
    EXPECT_EQ(Pictures(), 0);
    EXPECT_FALSE(Intro()->activeSelf());
    // Nothing may be left waiting either: a refused choice must not have queued a delayed load.
    EXPECT_EQ(engine.PendingAsyncCount(), 0u);
    Frames(120);
    EXPECT_EQ(engine.activeSceneName(), "Classroom");
}

TEST_F(ClassroomTest, ASleepingModuleIsGreyAndAnswersWithTheLockedSoundOnly) {
    auto* sleeping = Find("Canvas/SleepingButton")->GetComponent<game::Classroom::ModuleButton>();
    auto* awake = Find("Canvas/AwakeButton")->GetComponent<game::Classroom::ModuleButton>();
    // Module 2 names a scene that does not exist in the test content, and that is what makes it
    // asleep. Module 0 names one that does.
    EXPECT_TRUE(sleeping->asleep());
    EXPECT_FALSE(awake->asleep());
    const engine::Color grey = Find("Canvas/SleepingButton")->GetComponent<engine::Image>()->color;
    // Both buttons start out pure red. The sleeping one must have lost its colour and some of its
    // opacity, while the awake one keeps its red exactly.
    EXPECT_NEAR(grey.r, grey.g, 1e-4f);
    EXPECT_LT(grey.a, 1);
    EXPECT_EQ(Find("Canvas/AwakeButton")->GetComponent<engine::Image>()->color, engine::Color(1, 0, 0, 1));

    sleeping->Press();
    Frames(1);
    ASSERT_EQ(engine::GetAudioMixer(engine)->startedSounds().size(), 1u);
    EXPECT_EQ(engine::GetAudioMixer(engine)->startedSounds()[0].clip, "locked");
    EXPECT_EQ(Pictures(), 0);
    EXPECT_FALSE(Intro()->activeSelf());
    // The same press on an awake button goes through to the controller and counts as a choice, so
    // its picture appears.
    awake->Press();
    EXPECT_EQ(Pictures(), 1);
    EXPECT_EQ(Warnings(), "");
}

}  // namespace

namespace {

// Six module buttons in an area of the given size; the positions after one layout.
std::vector<engine::Vec2> GridFor(engine::Engine& engine, engine::Vec2 size) {
    std::string buttons;
    for (int i = 0; i < 6; ++i)
        buttons += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
                   R"(", "components": [{"type": "RectTransform"}]})";
    // EXPECT is used because this function returns a value, and the ASSERT macros work only in
    // functions returning void.
    EXPECT_TRUE(engine.LoadSceneFromText("Grid",
                                         R"({"objects": [
        {"name": "Modules", "components": [{"type": "RectTransform", "sizeDelta": [)" +
                                             std::to_string(size.x) + "," + std::to_string(size.y) +
                                             R"(]}, {"type": "Classroom.ModuleGrid"}], "children": [)" + buttons +
                                             "]}]}",
                                         "grid.json"));
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    std::vector<engine::Vec2> out;
    engine::Object* grid = engine.Find("Modules");
    for (int i = 0; i < 6; ++i) {
        auto& r = static_cast<engine::RectTransform&>(*grid->transform().GetChild(i));
        out.push_back(r.anchoredPosition);
        // Whatever size the layout picks for the area, each button must keep its height at 0.85 of
        // its width.
        EXPECT_NEAR(r.sizeDelta.y / r.sizeDelta.x, 0.85f, 1e-3f);
    }
    return out;
}

// Needs only the engine with the UI module from its base. GridFor loads the scene, and a second
// call replaces it, so the positions are returned as copies.
class ModuleGridTest : public letterstest::LettersTest {};

TEST_F(ModuleGridTest, ButtonsReadRightToLeftThreeToARowOnALandscapeScreenAndTwoOnAPortraitOne) {
    // Landscape: two rows of three, the first module top right.
    auto wide = GridFor(engine, {1800, 700});
    // x falls from one module to the next along a row, and y falls from one row to the next.
    // Module 3 opens the second row, so it shares its x with module 0.
    EXPECT_GT(wide[0].x, wide[1].x);
    EXPECT_GT(wide[1].x, wide[2].x);
    EXPECT_FLOAT_EQ(wide[3].x, wide[0].x);
    EXPECT_GT(wide[0].y, wide[3].y);
    // Portrait: three rows of two, and bigger buttons than three to a row would give.
    auto tall = GridFor(engine, {1000, 2400});
    EXPECT_GT(tall[0].x, tall[1].x);
    EXPECT_FLOAT_EQ(tall[2].x, tall[0].x);
    EXPECT_GT(tall[0].y, tall[2].y);
    EXPECT_GT(tall[2].y, tall[4].y);
    EXPECT_NEAR(tall[0].x - tall[1].x, 500, 1);  // two cells across the 1000 wide area
}

}  // namespace
