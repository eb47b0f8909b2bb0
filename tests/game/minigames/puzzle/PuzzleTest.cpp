// The puzzle game: bricks dragged through the pointer onto the slots of their letters.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Popup.h"
#include "engine/ui/UiModule.h"
#include "game/GameTestSupport.h"
#include "game/letters/Theme.h"
#include "game/minigames/puzzle/BrickController.h"
#include "game/minigames/puzzle/PlayArea.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"
#include "game/minigames/puzzle/PuzzleGameController.h"
#include "game/minigames/puzzle/SlotController.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Two letters, an album of words made of them, and a small puzzle scene: slots in a row at
// y = 2 (right to left), bricks dropped without gravity on a line at y = -2.
class Puzzle : public gametest::GameTest {
protected:
    // Start's scene asks for Album, Slot and Brick by template name, and the words ask for their
    // letters the same way, so all of them are registered here, before a test calls Start.
    void SetUp() override {
        engine::RegisterUiModule(engine);
        // The template name is also the identity the tests use: LooseBrick and the slot checks
        // compare a shape's object name with "a-A" or "b-B".
        for (const char* name : {"a-A", "b-B"})
            engine.LoadTemplateFromText(
                name,
                std::string(R"({"name": ")") + name +
                    R"(", "components": [{"type": "Shape", "thumbnail": "letters-test/thumb"}]})",
                name);
        // Three cases: two different letters, one letter used twice, and no letters at all.
        Word("w-ab", R"([{"template": "a-A"}, {"template": "b-B"}])");
        Word("w-aba", R"([{"template": "a-A"}, {"template": "b-B"}, {"template": "a-A"}])");
        Word("w-none", "[]");
        // The order of this list fixes the index passed to Start: 0 is w-ab, 1 is w-aba and 2 is
        // w-none.
        engine.LoadTemplateFromText("Album", R"({"name": "Album", "components": [{"type": "PuzzleAlbumManager",
            "words": [{"template": "w-ab", "type": "WordExample"}, {"template": "w-aba", "type": "WordExample"},
                      {"template": "w-none", "type": "WordExample"}]}]})",
                                    "Album");
        // Gravity is off, so a brick that is let go stays where it was released and its position
        // can be compared exactly. The letter is pure red, which makes a change of hue easy to see
        // in the other channels.
        engine.LoadTemplateFromText("Brick", R"({"name": "Brick", "tag": "Shape", "components": [
            {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true}, {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "BrickController", "shapeImage": {"path": "Letter", "type": "SpriteRenderer"},
             "shapeImageShadow": {"path": "Shadow", "type": "SpriteRenderer"}}],
            "children": [{"name": "Letter", "components": [{"type": "SpriteRenderer", "color": "#FF0000"}]},
                         {"name": "Shadow", "components": [{"type": "SpriteRenderer", "color": "#00000080"}]}]})",
                                    "Brick");
        // The collider child sits at (-0.7, 0.7) and its box is offset by (0.7, -0.7). The two
        // cancel, so the 1.6 wide trigger is centred on the slot and reaches 0.8 to each side.
        engine.LoadTemplateFromText("Slot", R"({"name": "Slot", "components": [
            {"type": "RectTransform", "sizeDelta": [1.6, 1.6]}, {"type": "Image", "color": "#FF0000"},
            {"type": "AudioSource", "playOnAwake": false}, {"type": "SlotController", "SlotImage": {"path": ".", "type": "Image"}}],
            "children": [{"name": "Collider", "tag": "EmptySlot", "position": [-0.7, 0.7, 0],
                          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1.6, 1.6], "offset": [0.7, -0.7]}]}]})",
                                    "Slot");
    }
    // `letters` is spliced in as raw JSON, so it has to be a complete array, "[]" for a word
    // without letters. Every word shares the same red and blue picture, from which the theme
    // colour checked below is taken.
    void Word(const std::string& name, const std::string& letters) {
        engine.LoadTemplateFromText(name,
                                    R"({"name": ")" + name + R"(", "components": [{"type": "WordExample",
            "image": "letters-test/red-blue", "speech": "tone_half", "text": "كلمة", "letters": )" +
                                        letters + "}]}",
                                    name);
    }
    // Starts the puzzle of album word `index` (the album is made by the scene, then the index set
    // as the level pages would before the puzzle's first frame).
    void Start(int index) {
        // The spawn box is centred at y = -2.5 with height 1 and width 8, so its top edge is y =
        // -2 and its ends are x = -4 and 4. The slot row is 12 units wide and arranged in reverse,
        // which puts its first child on the right.
        ASSERT_TRUE(engine.LoadSceneFromText("Puzzle", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 6}]},
            {"name": "Managers", "components": [{"type": "SingletonManager", "values": [{"template": "Album"}]}]},
            {"name": "Game Controller", "components": [
              {"type": "PuzzleGameController", "slots": {"path": "Slots"}, "bricks": {"path": "Bricks"}, "spwanArea": {"path": "Spawn"},
               "slotPrefab": {"template": "Slot"}, "brickPrefab": {"template": "Brick"},
               "correct": {"path": "Game Controller/Correct", "type": "AudioSource"}, "wrong": {"path": "Game Controller/Wrong", "type": "AudioSource"},
               "wordSpeech": {"path": "Game Controller/Speech", "type": "AudioSource"}, "infoPopup": {"path": "Game Controller", "type": "SummaryOpener"},
               "backButton": {"path": "Back"}, "playArea": {"path": "Area", "type": "PlayArea"}},
              {"type": "ThemeChanger", "defaultTheme": "#00FF00"},
              {"type": "SummaryOpener", "popup": {"path": "Canvas/Popup"}}],
             "children": [{"name": "Correct", "components": [{"type": "AudioSource", "clip": "tracing-correct", "playOnAwake": false}]},
                          {"name": "Wrong", "components": [{"type": "AudioSource", "clip": "tracing-wrong", "playOnAwake": false}]},
                          {"name": "Speech", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},
            {"name": "Slots", "position": [0, 2, 0], "components": [{"type": "RectTransform", "sizeDelta": [12, 2]},
              {"type": "Canvas", "renderMode": "WorldSpace"},
              {"type": "HorizontalLayoutGroup", "spacing": 1, "reverseArrangement": true, "childAlignment": "MiddleCenter"}]},
            {"name": "Bricks"},
            {"name": "Spawn", "position": [0, -2.5, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [8, 1]}]},
            {"name": "Back", "active": false},
            {"name": "Area", "components": [{"type": "PlayArea", "leftWall": {"path": "Area/Left"}, "rightWall": {"path": "Area/Right"},
                                             "floor": {"path": "Area/Floor"}}],
             "children": [{"name": "Left", "components": [{"type": "BoxCollider2D"}]}, {"name": "Right", "components": [{"type": "BoxCollider2D"}]},
                          {"name": "Floor", "components": [{"type": "BoxCollider2D"}]}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"name": "Popup", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Popup"}]}]}]})",
                                             "Puzzle.json"));
        // The scene's SingletonManager has already made the album when the load returns, so
        // Instance can be used before a frame has run.
        game::PuzzleAlbumManager::Instance->SetPuzzleIndex(index);
        // These two frames count towards delays measured from the start of the puzzle, as in the
        // test of the word without letters.
        Frames(2);
        // Looked up again on every Start, so a test that starts twice reads the controller of the
        // scene just loaded.
        gc = engine.Find("Game Controller")->GetComponent<game::PuzzleGameController>();
    }
    // Results come in child order, which is letter order: entry 0 belongs to the first letter even
    // though it stands rightmost.
    std::vector<game::SlotController*> Slots() {
        std::vector<game::SlotController*> out;
        auto& row = *engine.Find("Slots");
        for (int i = 0; i < row.transform().childCount(); ++i)
            out.push_back(row.transform().GetChild(i)->object().GetComponent<game::SlotController>());
        return out;
    }
    // The list is built anew on each call and holds placed bricks as well as loose ones;
    // LooseBrick does the filtering.
    std::vector<engine::Transform*> Bricks() {
        std::vector<engine::Transform*> out;
        auto& parent = engine.Find("Bricks")->transform();
        for (int i = 0; i < parent.childCount(); ++i) out.push_back(parent.GetChild(i));
        return out;
    }
    // The centre of a slot's picture, in world units.
    static Vec3 SlotCentre(game::SlotController* slot) { return slot->transform().position(); }
    // Queued pointer events are in screen pixels while the tests think in world units. The result
    // depends on the main camera at the moment of the call, so it is worked out for each event and
    // not kept.
    Vec2 Screen(Vec3 world) {
        const Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Presses at `from`, moves there in a few steps to `to`, and lets go.
    void Drag(Vec3 from, Vec3 to) {
        // The press, each move and the release get a frame of their own, so the game sees them as
        // separate steps and not as one jump.
        engine.input().QueuePointer(Screen(from), true);
        Frames(1);
        // k / 4 runs through 0.25, 0.5, 0.75 and 1, so the last move already reaches `to` and the
        // release happens without further motion.
        for (int k = 1; k <= 4; ++k) {
            engine.input().QueueMove(Screen(from + (to - from) * (k / 4.0f)));
            Frames(1);
        }
        engine.input().QueuePointer(Screen(to), false);
        Frames(1);
    }
    game::BrickController* BrickOf(engine::Transform* t) { return t->object().GetComponent<game::BrickController>(); }
    // Returns the first brick of that letter, in child order, that is still dynamic. Placed bricks
    // stop being dynamic and are skipped, so for a repeated letter a second call after a placement
    // finds the other brick. With none left the result is null, which the callers do not expect.
    engine::Transform* LooseBrick(const std::string& letter) {
        for (auto* b : Bricks())
            if (BrickOf(b)->shape->object().name == letter && game::PuzzleGameController::IsItemDynamic(&b->object()))
                return b;
        return nullptr;
    }
    bool Playing(const std::string& child) {
        return engine.Find("Game Controller/" + child)->GetComponent<engine::AudioSource>()->isPlaying();
    }
    // Walks from the Canvas root down to the child and asks the Popup component, which also gives
    // an answer while the popup object is still inactive, as the scene starts it.
    bool PopupOpen() {
        return engine.activeScene()
            .FindRoot("Canvas")
            ->transform()
            .Find("Popup")
            ->object()
            .GetComponent<engine::Popup>()
            ->isOpen();
    }

    // Joins the error messages, one per line. Tests compare the result with an empty string, so a
    // failure prints the messages themselves.
    static std::string Errors() {
        std::string out;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Error) out += e.message + "\n";
        return out;
    }

    // Null until Start has run.
    game::PuzzleGameController* gc = nullptr;
};

TEST_F(Puzzle, EachLetterGetsALooseBrickOnTheDropLineAndAnEmptySlotRightToLeft) {
    Start(0);
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->shape->object().name, "a-A");
    EXPECT_EQ(slots[1]->shape->object().name, "b-B");
    EXPECT_GT(SlotCentre(slots[0]).x, SlotCentre(slots[1]).x) << "the first letter's slot is the rightmost";
    for (auto* s : slots) EXPECT_TRUE(s->IsEmpty());
    const auto bricks = Bricks();
    ASSERT_EQ(bricks.size(), 2u);
    for (auto* b : bricks) {
        // The box centre at -2.5 plus half its height of 1 gives -2.
        EXPECT_NEAR(b->position().y, -2.0f, 1e-3f) << "the top edge of the spawn area";
        // Half the spawn width of 8; where a brick lands along the line is left open.
        EXPECT_LE(std::abs(b->position().x), 4.0f);
        EXPECT_TRUE(game::PuzzleGameController::IsItemDynamic(&b->object()));
    }
    // The spawn area is switched off once the bricks are out, and the back button, inactive in the
    // scene, is switched on.
    EXPECT_FALSE(engine.activeScene().FindRoot("Spawn")->activeSelf());
    EXPECT_TRUE(engine.activeScene().FindRoot("Back")->activeSelf());
    EXPECT_TRUE(Playing("Speech")) << "the word is heard when the puzzle starts";
    EXPECT_EQ(Errors(), "");
}

TEST_F(Puzzle, BricksSnapIntoTheirSlotsAndTheSummaryOpensOnceASecondAfterTheLast) {
    Start(0);
    auto slots = Slots();
    // A wrong slot first: the wrong sound, the brick stays loose where it was let go.
    engine::Transform* a = LooseBrick("a-A");
    // Slot 1 belongs to b-B, so this is a mismatch on an empty slot, the case that has to sound
    // wrong.
    Drag(a->position(), SlotCentre(slots[1]));
    EXPECT_TRUE(Playing("Wrong"));
    EXPECT_TRUE(slots[1]->IsEmpty());
    EXPECT_TRUE(game::PuzzleGameController::IsItemDynamic(&a->object()));
    EXPECT_EQ(gc->score, 0);

    // The drag starts from the brick's current position, because the failed drop left it over the
    // other slot.
    Drag(a->position(), SlotCentre(slots[0]));
    EXPECT_FALSE(slots[0]->IsEmpty());
    EXPECT_TRUE(Playing("Correct"));
    const Vec3 at = a->position(), slot = SlotCentre(slots[0]);
    EXPECT_NEAR(at.x, slot.x, 1e-3f) << "the snap puts the brick on the slot's picture";
    EXPECT_NEAR(at.y, slot.y, 1e-3f);
    EXPECT_FALSE(game::PuzzleGameController::IsItemDynamic(&a->object()));
    // The slot takes the filled colour re-hued to the theme (the word's picture averages magenta).
    const Color filled = slots[0]->SlotImage->color;
    // Red and blue at 1 with green at about 0.157 is a magenta that is not fully saturated. The
    // template's plain red has green at 0, so this also shows that the slot left its initial
    // colour.
    EXPECT_NEAR(filled.r, 1, 2e-3f);
    EXPECT_NEAR(filled.g, 0.15686275f, 2e-3f);
    EXPECT_NEAR(filled.b, 1, 2e-3f);

    // A placed brick cannot be picked up again.
    Drag(at, at + Vec3(0, -3, 0));
    // The drag asked for 3 units down; an unchanged height means that the press did not take hold
    // of the brick.
    EXPECT_NEAR(a->position().y, at.y, 1e-3f);

    engine::Transform* b = LooseBrick("b-B");
    Drag(b->position(), SlotCentre(slots[1]));
    EXPECT_EQ(gc->score, 0) << "reset once the end is scheduled";
    // At 60 frames a second the delay is 60 frames. 55 frames stay short of it and the next 10 go
    // past it, leaving some room on both sides for the frame in which it was scheduled.
    Frames(55);
    EXPECT_FALSE(PopupOpen()) << "not before the second is up";
    Frames(10);
    EXPECT_TRUE(PopupOpen());
    EXPECT_FALSE(engine.activeScene().FindRoot("Back")->activeSelf());
    // Finishing marks only the word just played, index 0, and leaves the next one open.
    EXPECT_TRUE(game::PuzzleAlbumManager::Instance->IsFinished(0));
    EXPECT_FALSE(game::PuzzleAlbumManager::Instance->IsFinished(1));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Puzzle, EitherBrickOfARepeatedLetterFitsEitherOfItsSlots) {
    Start(1);
    auto slots = Slots();
    ASSERT_EQ(slots.size(), 3u);
    engine::Transform* first = LooseBrick("a-A");
    // Slot 2 is the second a-A slot. Using it while slot 0 is still empty shows that bricks are
    // matched by letter and not by order.
    Drag(first->position(), SlotCentre(slots[2]));
    EXPECT_FALSE(slots[2]->IsEmpty());
    engine::Transform* second = LooseBrick("a-A");
    // The first brick is no longer dynamic, so LooseBrick has to return the other one.
    ASSERT_NE(second, first);
    // Onto the filled slot of the same letter: nothing, not even the wrong sound.
    Drag(second->position(), SlotCentre(slots[2]));
    EXPECT_FALSE(Playing("Wrong"));
    EXPECT_TRUE(game::PuzzleGameController::IsItemDynamic(&second->object()));
    Drag(second->position(), SlotCentre(slots[0]));
    EXPECT_FALSE(slots[0]->IsEmpty());
    // Two of three letters are placed. The end is not scheduled yet, so the score still stands,
    // unlike in the two-letter test, where it is back at 0.
    EXPECT_EQ(gc->score, 2);
}

TEST_F(Puzzle, AReleaseCountsOnlyWithThePointerItselfOverTheSlot) {
    Start(0);
    auto slots = Slots();
    engine::Transform* a = LooseBrick("a-A");
    // The brick's half overlaps the slot, the finger is just outside it.
    const Vec3 beside = SlotCentre(slots[0]) + Vec3(1.2f, 0, 0);
    // The slot's trigger ends 0.8 from its centre and the brick is 1 wide. Centred at 1.2 it
    // covers 0.7 to 1.7, so the shapes overlap by 0.1 while the pointer is 0.4 outside. Slot 0 is
    // the rightmost, so no neighbour lies under that point.
    Drag(a->position(), beside);
    EXPECT_TRUE(slots[0]->IsEmpty());
    EXPECT_FALSE(Playing("Wrong"));
    EXPECT_NEAR(a->position().x, beside.x, 1e-3f) << "the brick follows the finger without an offset";
}

TEST_F(Puzzle, BricksStayInsideTheWallsOnAnyScreen) {
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {800, 1280}}) {
        // The size is set before the scene starts, so that the camera and the walls are fitted to
        // it.
        engine.SetScreenSize(w, h);
        Start(0);
        auto* area = engine.Find("Area")->GetComponent<game::PlayArea>();
        auto* camera = engine::Camera::main();
        const float halfW = camera->orthographicSize * camera->aspect();
        // The scene asks for an orthographic size of 6. At 1280x720 that shows about 21.3 units
        // across, but at 800x1280 only 7.5, so the camera must grow to at least 9.6 there. This is
        // why the test reads the size back from the camera.
        EXPECT_GE(2 * halfW, 12.0f - 1e-3f) << w << "x" << h << ": the longest word's slots fit across";
        EXPECT_NEAR(area->max().x, halfW, 1e-3f) << w << "x" << h;
        // The lower bound is not the screen's bottom edge but lies floorHeight above it.
        EXPECT_NEAR(area->min().y, -camera->orthographicSize + area->floorHeight, 1e-3f) << w << "x" << h;
        // Dragged far off the screen, the brick stays inside; let go there, it stays inside.
        engine::Transform* a = LooseBrick("a-A");
        Drag(a->position(), Vec3(halfW + 40, 0, 0));
        EXPECT_LT(a->position().x, halfW) << w << "x" << h;
        // Pushed out behind the game's back (a physics tunnel), it is put back.
        a->SetPosition({-halfW - 30, 0, 0});
        Frames(2);
        EXPECT_GT(a->position().x, -halfW) << w << "x" << h;
    }
}

TEST_F(Puzzle, AWordWithoutLettersOpensTheSummaryOneSecondAfterTheStart) {
    Start(2);
    EXPECT_TRUE(Slots().empty());
    // With the 2 frames run by Start this makes 58, just short of the 60 in a second; the 6 below
    // bring it to 64.
    Frames(56);
    EXPECT_FALSE(PopupOpen());
    Frames(6);
    EXPECT_TRUE(PopupOpen());
    // Scheduled once: a score of 0 matching 0 letters must not schedule it every frame.
    EXPECT_FALSE(gc->IsInvoking("FinishLevel"));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Puzzle, SetNextWordWrapsAfterTheLastWord) {
    Start(0);
    auto& album = *game::PuzzleAlbumManager::Instance;
    for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}) {
        album.SetPuzzleIndex(from);
        // The next index is worked out from the album's current one, so each pair sets its own
        // starting point; with three words, 2 goes back to 0.
        gc->SetNextWord();
        EXPECT_EQ(album.PuzzleIndex(), to) << "from " << from;
    }
}

TEST_F(Puzzle, TheAlbumKeepsItsFirstInstanceAndItsIndexAcrossSceneLoads) {
    Start(1);
    // The raw pointer is kept across the second load on purpose: comparing it with Instance later
    // shows that the same object survived.
    game::PuzzleAlbumManager* first = game::PuzzleAlbumManager::Instance.Get();
    first->SetPuzzleIndex(2);
    Start(2);  // the scene again: its spawner finds the album alive, and a stray copy removes itself
    engine.Instantiate(*engine.GetTemplate("Album"));
    // Gives the extra copy a frame in which to remove itself before the albums are counted.
    Frames(1);
    EXPECT_EQ(game::PuzzleAlbumManager::Instance.Get(), first);
    EXPECT_EQ(engine.FindObjectsOfType<game::PuzzleAlbumManager>().size(), 1u);
    EXPECT_EQ(first->PuzzleIndex(), 2);
    // The restarted controller has to hold the album's own entry for index 2, not the word of the
    // earlier start.
    EXPECT_EQ(gc->puzzle.Get(), first->words[2].Get());
}

TEST_F(Puzzle, BricksAndSlotsTakeTheThemeEvenWhenTheyAskBeforeTheThemeStarts) {
    Start(0);
    // The scene's default theme is green, so a magenta result can only come from the word's
    // picture.
    auto* theme = engine.Find("Game Controller")->GetComponent<game::ThemeChanger>();
    // The picture (red and blue pixels) averages (0.5, 0, 0.5): magenta hue, not red.
    EXPECT_NEAR(theme->ThemeColor().r, 0.5f, 1e-3f);
    EXPECT_NEAR(theme->ThemeColor().b, 0.5f, 1e-3f);
    for (auto* b : Bricks()) {
        // The letter starts as (1, 0, 0) and magenta makes it (1, 0, 1). Red is 1 in both cases,
        // so the blue channel is the one that tells them apart.
        const Color c = BrickOf(b)->shapeImage->color;
        EXPECT_NEAR(c.r, 1, 2e-3f);
        EXPECT_NEAR(c.b, 1, 2e-3f) << "a red brick means the theme was read before it was set";
    }
    EXPECT_NEAR(Slots()[0]->SlotImage->color.b, 1, 2e-3f);

    // A changer asked before its own start, with no picture source: its default theme.
    engine::Object* lone = engine.CreateObject("Lone");
    auto* changer = lone->AddComponent<game::ThemeChanger>();
    changer->defaultTheme = {0, 1, 0, 1};
    // No frame has run since the component was added, so ChangeHue has to settle the theme by
    // itself. Pure red moved to the green hue becomes (0, 1, 0).
    const Color c = changer->ChangeHue({1, 0, 0, 1});
    EXPECT_NEAR(c.g, 1, 1e-3f);
    EXPECT_NEAR(c.r, 0, 1e-3f);
}

}  // namespace
