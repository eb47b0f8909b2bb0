/*
 * Exercises what surrounds the letters: the music button, the first-run preferences, the progress
 * reset, the UI event service, a panel toggle and a wire that follows the pointer. Each test
 * builds a small scene from JSON and acts through the components or through queued input. For the
 * music, three things have to agree after a switch: the source's volume, the stored value and the
 * button's picture. Where a value must have reached the disk, a second store is opened on the same
 * file, since the fixture's own store would also show values that are not yet written.
 */
#include "engine/audio/AudioSource.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/ui/SpriteSwapper.h"
#include "game/letters/AppShell.h"
#include "game/letters/LettersTestSupport.h"
#include "game/tracing/DataManager.h"

namespace {

class Shell : public letterstest::LettersTest {
protected:
    // The kit's first-run preferences, its background music and the music button.
    void LoadMusicScene(bool withMusic = true) {
        // The normal sprite is the picture for off and the swapped one for on, so isSwapped()
        // reads as "music on" in these tests.
        std::string objects = R"({"name": "FirstRun", "components": [{"type": "FirstRunPrefs"}]},
            {"name": "MusicButton", "components": [{"type": "Image"},
                {"type": "SpriteSwapper", "normalSprite": "letters-test/thumb", "swappedSprite": "letters-test/red-blue"},
                {"type": "ToggleMusic", "spriteSwaper": {"path": "MusicButton"}}]})";
        if (withMusic)
            objects += R"(, {"name": "BackgroundMusic", "components": [{"type": "AudioSource", "playOnAwake": false},
                {"type": "BackgroundMusic", "persistAcrossScenes": false}]})";
        LoadAndStart("Shell", Scene({}, objects));
        swapper = Find("MusicButton")->GetComponent<engine::SpriteSwapper>();
        toggle = Find("MusicButton")->GetComponent<game::ToggleMusic>();
        if (withMusic) music = Find("BackgroundMusic")->GetComponent<engine::AudioSource>();
    }
    // The button's picture: the two-pixel sprite stands for music on, the one-pixel one for off.
    int ShownWidth() {
        // A frame is run before the picture is read, so each call also moves the game's time on.
        // Without a sprite the result is 0, which matches neither picture.
        Frames(1);
        auto* sprite = Find("MusicButton")->GetComponent<engine::Image>()->activeSprite();
        return sprite ? sprite->texture->width() : 0;
    }
    // Set by LoadMusicScene and null in tests that load a scene of their own; `music` also stays
    // null when the scene is loaded without it. They point into that scene and must not be used
    // after another load.
    engine::SpriteSwapper* swapper = nullptr;
    game::ToggleMusic* toggle = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(Shell, FirstRunShowsMusicOnAndEachToggleFlipsVolumeStoreAndImage) {
    LoadMusicScene();
    // The default of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(prefs->GetInt("music_on", -1), 1);
    EXPECT_TRUE(swapper->isSwapped());
    EXPECT_EQ(ShownWidth(), 2);

    toggle->Toggle();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(prefs->GetInt("music_on", -1), 0);
    EXPECT_FALSE(swapper->isSwapped());
    EXPECT_EQ(ShownWidth(), 1);
    // Gives the music component two frames in which it could put its volume back.
    Frames(2);
    EXPECT_EQ(music->volume, 0.0f) << "the kit's music keeps the switch";

    toggle->Toggle();
    EXPECT_EQ(music->volume, 1.0f) << "back at the music's own volume";
    EXPECT_EQ(prefs->GetInt("music_on", -1), 1);
    EXPECT_TRUE(swapper->isSwapped());

    // The switch reaches the file at once: a fresh store on the same file reads it back.
    toggle->Toggle();
    EXPECT_EQ(engine::Prefs(prefsPath).GetInt("music_on", -1), 0);
}

TEST_F(Shell, StartUpBringsTheImageInLineWithTheStoredSwitch) {
    // A stored 1 or a missing key shows on and 0 shows off, whatever the scene started with. Any
    // other number, here 7, leaves the picture as the scene set it.
    struct Case {
        int stored;
        bool startSwapped, wantSwapped;
    } cases[] = {{1, false, true}, {1, true, true},   {0, true, false},  {0, false, false},
                 {7, true, true},  {7, false, false}, {-1, false, true}, {-1, true, true}};
    for (const auto& c : cases) {
        // -1: never stored, which reads as on, as the background music reads it.
        if (c.stored < 0)
            prefs->DeleteKey("music_on");
        else
            prefs->SetInt("music_on", c.stored);
        // The toggle names no swapper in this scene, so it has to find the one on its own object.
        std::string objects = R"({"name": "MusicButton", "components": [{"type": "Image"},
            {"type": "SpriteSwapper", "swapped": )" +
                              std::string(c.startSwapped ? "true" : "false") + R"(},
            {"type": "ToggleMusic"}]})";
        LoadAndStart("Sync", Scene({}, objects));
        EXPECT_EQ(Find("MusicButton")->GetComponent<engine::SpriteSwapper>()->isSwapped(), c.wantSwapped)
            << "stored " << c.stored << " starting swapped " << c.startSwapped;
    }
}

TEST_F(Shell, ToggleWithoutBackgroundMusicChangesNothing) {
    // With no music to switch, the store and the picture must stay put as well, or the button
    // would show a state that nothing has. The 1 in the store comes from the first-run component.
    LoadMusicScene(false);
    toggle->Toggle();
    EXPECT_EQ(prefs->GetInt("music_on", -1), 1);
    EXPECT_TRUE(swapper->isSwapped());
}

TEST_F(Shell, ResetGameWipesProgressAndBringsTheSwitchesBackToTheirFirstRunState) {
    // The volume of 0.35 differs from 1, so a reset that simply set full volume would be noticed.
    LoadAndStart("Reset", Scene({"alif-GridLetter"}, R"({"name": "Buttons", "components": [{"type": "UIEvents"}]},
        {"name": "FirstRun", "components": [{"type": "FirstRunPrefs"}]},
        {"name": "MusicButton", "components": [{"type": "Image"}, {"type": "SpriteSwapper"}, {"type": "ToggleMusic"}]},
        {"name": "BackgroundMusic", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.35},
            {"type": "BackgroundMusic", "persistAcrossScenes": false}]})"));
    auto& catalogue = game::ShapesManager::GetCurrentShapesManager();
    game::DataManager::SaveShapeStars(0, game::ShapesManager::Shape::StarsNumber::THREE, catalogue);
    game::DataManager::SaveShapeLockedStatus(0, false, catalogue);
    game::DataManager::SaveTracingModeValue(1);
    game::DataManager::SaveHelpCountValue(4);
    // No game code knows this key; its removal shows that the reset empties the whole store and
    // not just a list of the game's own keys.
    prefs->SetString("someone-elses-key", "x");
    // Stored as off, so that the 1 read after the reset must have been written by it.
    prefs->SetInt("sound_on", 0);
    // Puts the values on disk first; otherwise the checks for keys left in the file would pass
    // without the reset doing anything.
    prefs->Save();
    auto* toggle = Find("MusicButton")->GetComponent<game::ToggleMusic>();
    auto* swapper = Find("MusicButton")->GetComponent<engine::SpriteSwapper>();
    auto* music = Find("BackgroundMusic")->GetComponent<engine::AudioSource>();
    toggle->Toggle();  // the music off, its icon showing off
    Frames(1);
    ASSERT_EQ(music->volume, 0.0f);
    ASSERT_FALSE(swapper->isSwapped());

    // No frame runs between this call and the volume and picture checks, so the reset itself must
    // update the music and the button.
    game::UIEvents::instance->ResetGame();
    for (const std::string& key :
         {game::DataManager::GetStarsStrKey(0, catalogue), game::DataManager::GetLockedStrKey(0, catalogue),
          game::DataManager::GetTracingModeStrKey(), game::DataManager::GetHelpCountStrKey(),
          std::string("someone-elses-key")}) {
        EXPECT_FALSE(prefs->HasKey(key)) << key;
        EXPECT_FALSE(engine::Prefs(prefsPath).HasKey(key)) << key << " still on disk";
    }
    // In the same frame: music and sounds on as on a first run, the music at its own volume
    // (not full blast) and the button showing "on".
    EXPECT_EQ(engine::Prefs(prefsPath).GetInt("music_on", -1), 1);
    EXPECT_EQ(engine::Prefs(prefsPath).GetInt("sound_on", -1), 1);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    EXPECT_TRUE(swapper->isSwapped());
    // The restored volume must also hold once the components have had their own updates.
    Frames(2);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    // And a toggle from there turns it off, not on again.
    toggle->Toggle();
    EXPECT_EQ(music->volume, 0.0f);
    toggle->Toggle();
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
}

TEST_F(Shell, FirstUIEventsStaysTheInstanceAndTracingButtonsAreSafeWithoutAGame) {
    LoadAndStart("Events", Scene({}, R"({"name": "A", "components": [{"type": "UIEvents"}]},
        {"name": "B", "components": [{"type": "UIEvents"}]})"));
    ASSERT_TRUE(game::UIEvents::instance);
    // Both objects carry the component, so the object's name tells which of them became the
    // instance.
    EXPECT_EQ(game::UIEvents::instance->object().name, "A");
    EXPECT_NE(Find("B"), nullptr) << "a second one is not destroyed";
    auto& events = *game::UIEvents::instance;
    // The scene holds no tracing game for these four to act on; they must return without logging
    // an error.
    events.NextClickEvent();
    events.PreviousClickEvent();
    events.SpeechClickEvent();
    events.ResetShapeClickEvent();
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));

    // Once its scene is gone the next scene's component takes over.
    LoadAndStart("Events2", Scene({}, R"({"name": "C", "components": [{"type": "UIEvents"}]})"));
    ASSERT_TRUE(game::UIEvents::instance);
    EXPECT_EQ(game::UIEvents::instance->object().name, "C");
}

TEST_F(Shell, DarkroomTogglesItsOwnObject) {
    LoadAndStart("Dark", Scene({}, R"({"name": "Panel", "components": [{"type": "Darkroom"}]})"));
    engine::Object* panel = Find("Panel");
    auto* room = panel->GetComponent<game::Darkroom>();
    // No frame runs between the two calls, and the second is made while the object is inactive, so
    // toggling back cannot depend on the object being updated.
    room->Toggle();
    EXPECT_FALSE(panel->activeSelf());
    room->Toggle();
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(Shell, WirePointZeroFollowsTheHeldPointerInTheShapesFrame) {
    // The object stands away from the origin so that world and local coordinates differ; at (0, 0,
    // 0) a mix-up of the two would go unseen.
    LoadAndStart("Wire", Scene({}, R"({"name": "Wire", "position": [1, 2, 0],
        "components": [{"type": "SpriteShapeController", "spline": {"points": [[0, 0, 0], [3, 0, 0]]}},
                       {"type": "WireController"}]})"));
    auto* shape = Find("Wire")->GetComponent<engine::SpriteShapeController>();
    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec2 screen{900, 500};
    // Queued input is taken up by the next frame, so the wire has not moved until Frames(1) has
    // run.
    engine.input().QueuePointer(screen, true);
    Frames(1);
    const engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const engine::Vec3 p = shape->spline.GetPosition(0);
    // Spline points are relative to the object at (1, 2, 0), and with no rotation or scale that
    // offset is all there is to subtract.
    EXPECT_NEAR(p.x, world.x - 1, 1e-4f);
    EXPECT_NEAR(p.y, world.y - 2, 1e-4f);
    EXPECT_NEAR(p.z, world.z, 1e-4f);
    // The wire's far end stays fixed; only point 0 follows the pointer.
    EXPECT_EQ(shape->spline.GetPosition(1), engine::Vec3(3, 0, 0));

    // Released: the wire stays where it was left.
    engine.input().QueuePointer({100, 100}, false);
    // The release and the later move get a frame each, so the move is seen with the pointer
    // already up. Neither (100, 100) nor (200, 200) may pull the wire.
    Frames(1);
    engine.input().QueueMove({200, 200});
    Frames(1);
    EXPECT_EQ(shape->spline.GetPosition(0), p);
}

}  // namespace
