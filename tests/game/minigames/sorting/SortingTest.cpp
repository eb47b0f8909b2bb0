// The picture-sorting game: which letters and words it chooses, and a child's drags through the
// pointer (wrong box, right box, grabbing a gliding picture, taps that speak).
#include <algorithm>
#include <glm/geometric.hpp>
#include <map>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/ArabicText.h"
#include "engine/ui/Popup.h"
#include "game/letters/LettersTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/minigames/sorting/SortingBox.h"
#include "game/minigames/sorting/SortingGameController.h"
#include "game/minigames/sorting/SortingItem.h"
#include "game/tracing/Shape.h"

using game::SortingImages::GameController;
using game::SortingImages::SortingBox;
using game::SortingImages::SortingItem;

namespace {

// Matches one exact level, not that level and above, and looks for the text anywhere in the
// message.
size_t LogCount(engine::LogLevel level, const std::string& text) {
    size_t n = 0;
    for (auto& e : engine::Log::Entries())
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}

constexpr float kBoxX[3] = {5, 0, -5};  // box i gets letter i: right to left
constexpr float kBoxY = -2.5f;

// Plays the sorting game on a small scene made in code. A test first calls Catalogue to make the
// letters and words, then Load, which builds the scene from the names collected there and brings
// up the first picture. After that it acts through queued pointer events.
class Sorting : public letterstest::LettersTest {
protected:
    // The picture is 20 pixels wide at 10 pixels to the unit, hence 2 units, with its pivot in the
    // middle: a press up to 1 unit from its position still hits it.
    Sorting() {
        // Pictures are solid squares of 2 x 2 units, so their outline is the whole square.
        engine.assets().Add<engine::Sprite>(
            "pic", engine::Sprite::Create(engine::Texture::Create(20, 20, engine::Color{1, 0, 0, 1}),
                                          engine::Rect(0, 0, 20, 20), {0.5f, 0.5f}, 10, "pic"));
    }

    // Letter templates L0..Ln-1; words[i] lists, for each word of letter i, the index of the
    // letter the word starts with (another letter's word listed under i is a content fault).
    void Catalogue(const std::vector<std::vector<int>>& words) {
        // All the letters are made in a first pass because a word may start with a letter further
        // down the list, as when letter 2 lists a word of letter 3.
        std::vector<game::Shape*> letters;
        for (size_t i = 0; i < words.size(); ++i) {
            engine::Object* t = engine.CreateTemplate("L" + std::to_string(i));
            auto* shape = t->AddComponent<game::Shape>();
            // Letters speak with tone_quarter and words with tone_half, so a test can tell from
            // the clip's name which of the two was said.
            shape->speech.name = "tone_quarter";
            letters.push_back(shape);
            names.push_back(t->name);
        }
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t k = 0; k < words[i].size(); ++k) {
                engine::Object* t = engine.CreateTemplate("W" + std::to_string(i) + "-" + std::to_string(k));
                auto* word = t->AddComponent<game::WordExample>();
                word->image.name = "pic";
                word->speech.name = "tone_half";
                // The letter a word starts with decides its box, while the list that holds the
                // word decides when it is considered. The two are set separately here so that they
                // can disagree.
                word->letters = {letters[static_cast<size_t>(words[i][k])]};
                letters[i]->words.emplace_back(t);
            }
    }

    // The spawn point is passed as JSON text and pasted into the scene. Each box is 4 x 3 units
    // around its position, so the boxes cover y from -4 to -1 with gaps of 1 unit between them,
    // and a drop above or below that band lands nowhere.
    void Load(const std::string& spawn = "[0, 2, 0]") {
        std::string boxes;
        for (int i = 0; i < 3; ++i)
            boxes += std::string(i ? "," : "") + R"({"name": "Box)" + std::to_string(i) + R"(", "tag": "EmptySlot",
                "position": [)" +
                     std::to_string(kBoxX[i]) + ", " + std::to_string(kBoxY) + R"(, 0],
                "components": [{"type": "BoxCollider2D", "size": [4, 3]}, {"type": "AudioSource", "playOnAwake": false},
                  {"type": "SortingBox", "center": {"path": "Box)" +
                     std::to_string(i) + R"(/Center"},
                   "letterImage": {"path": "Box)" +
                     std::to_string(i) + R"(/Letter", "type": "SpriteRenderer"}}],
                "children": [{"name": "Center", "position": [0, 0.5, 0]},
                             {"name": "Letter", "components": [{"type": "SpriteRenderer"}]}]})";
        // Win starts inactive, so looking it up by path gives null until the popup opens. It holds
        // a single picture and a single text.
        LoadAndStart("Sorting", Scene(names, R"(
            {"name": "Items"}, {"name": "Spawn", "position": )" +
                                                 spawn + R"(}, )" + boxes + R"(,
            {"name": "Back"},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Win", "active": false, "components": [{"type": "RectTransform"}, {"type": "Popup"},
                {"type": "SummaryPopup", "picture": {"path": "Canvas/Win/Picture", "type": "Image"},
                 "text": {"path": "Canvas/Win/Text", "type": "ArabicText"},
                 "voice": {"path": "Canvas/Win/Text", "type": "AudioSource"}}],
               "children": [{"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                            {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "ArabicText"},
                              {"type": "AudioSource", "playOnAwake": false}]}]}]},
            {"name": "GC", "components": [
              {"type": "SummaryOpener", "popup": {"path": "Canvas/Win"}},
              {"type": "SortingImages.GameController", "spwanArea": {"path": "Spawn"},
               "itemPrefab": {"template": "Item"}, "backButton": {"path": "Back"},
               "winPopup": {"path": "GC", "type": "SummaryOpener"},
               "correct": {"path": "GC/Correct", "type": "AudioSource"}, "wrong": {"path": "GC/Wrong", "type": "AudioSource"},
               "boxes": [{"path": "Box0", "type": "SortingBox"}, {"path": "Box1", "type": "SortingBox"},
                         {"path": "Box2", "type": "SortingBox"}]}],
             "children": [
              {"name": "Correct", "components": [{"type": "AudioSource", "clip": "tone_half", "playOnAwake": false}]},
              {"name": "Wrong", "components": [{"type": "AudioSource", "clip": "tone_quarter", "playOnAwake": false}]}]})"));
        gc = Find("GC")->GetComponent<GameController>();
        // The lookup comes after the start of the scene, and this frame has to run before a test
        // asks for the picture.
        engine.Frame(dt);  // the first picture appears
    }

    void SetUp() override {
        // The picture's Image child carries the tag "Shape" and a sorting order of 100, above the
        // boxes. Both change once the picture is sorted, and the tests check them.
        engine.LoadTemplateFromText("Item", R"({"name": "Item", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "SortingItem", "shapeImage": {"path": "Image", "type": "SpriteRenderer"}}],
            "children": [{"name": "Image", "tag": "Shape", "components": [{"type": "SpriteRenderer", "sortingOrder": 100}]}]})",
                                    "Item.json");
    }

    // The picture on screen (the last one made).
    SortingItem* Picture() {
        // New pictures are appended under Items and sorted ones stay there, so the last child is
        // the one in play. Before the first picture there are no children and the result is null.
        auto* items = Find("Items");
        const int n = items->transform().childCount();
        return n ? items->transform().GetChild(n - 1)->object().GetComponent<SortingItem>() : nullptr;
    }
    engine::Vec2 At(const engine::Transform& t) { return {t.position().x, t.position().y}; }
    // The tests treat a letter's ID as its position in the catalogue. A missing letter gives -1,
    // which no entry has.
    int LetterIndex(const game::Shape* s) { return s ? s->ID : -1; }
    // The box of the letter the picture belongs to, and a box of another letter.
    engine::Vec3 BoxOf(const SortingItem* p, bool right) {
        // Box i holds the i-th chosen letter, so comparing IDs finds the box. With `right` false
        // the first box of a different letter is returned, which may be one whose letter has no
        // words.
        for (int i = 0; i < 3; ++i)
            if ((gc->letters[static_cast<size_t>(i)]->ID == p->shape->ID) == right) return {kBoxX[i], kBoxY, 0};
        // Records a failure and returns the origin, so a broken setup shows up as a failed test
        // and not as an unexplained drop.
        ADD_FAILURE() << "no such box";
        return {};
    }

    void Pointer(engine::Vec3 world, int kind) {  // 0 move, 1 down, 2 up
        // Input arrives in screen coordinates, so the world position goes through the camera
        // first. Each call queues one event and runs one frame, which keeps a press, a move and a
        // release from falling into the same frame.
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        if (kind == 0)
            engine.input().QueueMove({s.x, s.y});
        else
            engine.input().QueuePointer({s.x, s.y}, kind == 1);
        engine.Frame(dt);
    }
    // Presses at `from`, moves in a few steps to `to` and lets go there.
    void Drag(engine::Vec3 from, engine::Vec3 to) {
        Pointer(from, 1);
        // The moves cover a quarter of the way each, and the fourth ends on the target, so the
        // release happens where the pointer already is. A whole drag takes six frames.
        for (int k = 1; k <= 4; ++k) Pointer(from + (to - from) * (k / 4.0f), 0);
        Pointer(to, 2);
    }
    engine::AudioSource* Source(const std::string& path) { return Find(path)->GetComponent<engine::AudioSource>(); }

    std::vector<std::string> names;
    GameController* gc = nullptr;
};

TEST_F(Sorting, DrawsEveryRunOfThreeLettersIncludingTheLast) {
    Catalogue({{0}, {1}, {2}, {3}, {4}, {5}});
    Load();
    // Six letters allow runs starting at 0, 1, 2 or 3. The run 3, 4, 5 is the one that an upper
    // bound one too small would leave out.
    std::set<int> starts;
    for (int i = 0; i < 300; ++i) {
        // Draws again without reloading the scene. With 300 draws, a start that can come up at all
        // is very unlikely to be missed.
        gc->MakeShortListOfShapes();
        ASSERT_EQ(gc->letters.size(), 3u);
        const int start = LetterIndex(gc->letters[0].Get());
        for (int k = 0; k < 3; ++k) EXPECT_EQ(LetterIndex(gc->letters[static_cast<size_t>(k)].Get()), start + k);
        starts.insert(start);
    }
    EXPECT_EQ(starts, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Sorting, QueueHoldsTheChosenLettersWordsThatHaveABox) {
    // Letter 1 has no words; letter 2 lists a word of letter 0 (queued twice when 0 and 2 are
    // chosen) and a word of letter 3 (left out then: no box would take it).
    Catalogue({{0, 0}, {}, {2, 0, 3}, {3}});
    // Templates outlive a scene load, so a word can be recognised by its address in every round.
    const auto word = [&](int letter, int k) -> const game::WordExample* {
        return engine.templates()
            .FindRoot("W" + std::to_string(letter) + "-" + std::to_string(k))
            ->GetComponent<game::WordExample>();
    };
    // Keyed by the first chosen letter. From 0 the boxes are 0, 1 and 2, so W2-2, which starts
    // with letter 3, drops out; from 1 they are 1, 2 and 3, so W2-1, which starts with letter 0,
    // drops out. Multisets ignore the queue's order but would still show a word queued twice.
    const std::map<int, std::multiset<const game::WordExample*>> want{
        {0, {word(0, 0), word(0, 1), word(2, 0), word(2, 1)}}, {1, {word(2, 0), word(2, 2), word(3, 0)}}};
    std::set<int> starts;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The seed is set before the load because the letters are drawn while the scene starts.
        engine::Random::Seed(seed);
        Load();
        const int start = LetterIndex(gc->letters[0].Get());
        starts.insert(start);
        std::multiset<const game::WordExample*> got;
        for (auto& w : gc->wordExamples) got.insert(w.Get());
        EXPECT_EQ(got, want.at(start)) << "start " << start;
        EXPECT_EQ(Find("Box1")->GetComponent<SortingBox>()->GetShape(), gc->letters[1].Get())
            << "every chosen letter has its box, with words or without";
    }
    // Guards the test itself: had the seeds produced just one start, half of the table above would
    // have gone unchecked.
    EXPECT_EQ(starts, (std::set<int>{0, 1}));
    EXPECT_GE(LogCount(engine::LogLevel::Warning, "has no box"), 1u);
}

TEST_F(Sorting, LettersAreDrawnAgainUntilSomeHaveWords) {
    // Of the four possible runs, only the one starting at 3 contains letter 5, the sole letter
    // with a word. Whatever is drawn first, the game must end up there.
    Catalogue({{}, {}, {}, {}, {}, {5}});
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        engine::Random::Seed(seed);
        Load();
        EXPECT_EQ(LetterIndex(gc->letters[0].Get()), 3);
        EXPECT_EQ(gc->wordExamples.size(), 1u);
        ASSERT_NE(Picture(), nullptr);
    }
}

TEST_F(Sorting, NoLetterWithWordsLogsAndShowsNothing) {
    Catalogue({{}, {}, {}, {}});
    Load();
    Frames(5);
    EXPECT_TRUE(gc->wordExamples.empty());
    EXPECT_EQ(Picture(), nullptr);
    // Redrawing can't help when no letter has words, so it has to give up. Exactly one message
    // shows that the search ended and isn't repeated on later frames.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "have a word to sort"), 1u);
}

TEST_F(Sorting, ChildSortsEveryPictureThroughThePointer) {
    // With three letters there is just one possible run, so the boxes are known and the queue
    // holds 2 + 1 + 1 = 4 words.
    Catalogue({{0, 0}, {1}, {2}});
    Load();
    const int total = static_cast<int>(gc->wordExamples.size());
    ASSERT_EQ(total, 4);
    const engine::Vec2 spawn{0, 2};
    for (int n = 0; n < total; ++n) {
        SortingItem* p = Picture();
        ASSERT_NE(p, nullptr);
        // Pictures come in queue order, and each new one takes its word from the next entry.
        EXPECT_EQ(p->wordExample.Get(), gc->wordExamples[static_cast<size_t>(n)].Get());
        EXPECT_LT(glm::length(At(p->transform()) - spawn), 1e-4f);
        if (n == 0) {
            // A wrong box: the wrong sound, and the picture glides home.
            Drag({0, 2, 0}, BoxOf(p, false));
            EXPECT_TRUE(Source("GC/Wrong")->isPlaying());
            EXPECT_TRUE(p->goingHome);
            // Gives the glide time to finish, so the position can be compared with the spawn point
            // itself.
            Frames(150);
            EXPECT_LT(glm::length(At(p->transform()) - spawn), 1e-4f);
            // Dropped nowhere: home again, without the wrong sound.
            Frames(60);
            Drag({0, 2, 0}, {7, 3, 0});
            EXPECT_FALSE(Source("GC/Wrong")->isPlaying());
            Frames(150);
            EXPECT_LT(glm::length(At(p->transform()) - spawn), 1e-4f);
        }
        // From here every picture takes the same path: dropped in its own box, praised, spoken and
        // locked there.
        const engine::Vec3 box = BoxOf(p, true);
        Drag({0.5f, 2.5f, 0}, box);  // grabbed off-centre: the offset is kept while dragging
        EXPECT_TRUE(Source("GC/Correct")->isPlaying());
        EXPECT_EQ(p->itemSpeech->clip.name, "tone_half");
        EXPECT_TRUE(p->itemSpeech->isPlaying());
        // The picture snaps to the box's Center child, 0.5 above the box's position, whatever the
        // grab offset was.
        EXPECT_LT(glm::length(At(p->transform()) - engine::Vec2{box.x, box.y + 0.5f}), 1e-4f) << "in the box's centre";
        // Losing the "Shape" tag marks the picture as sorted. Its order falls from 100 to n + 1,
        // so sorted pictures lie below the one being dragged, and later ones above earlier ones.
        EXPECT_EQ(p->shapeImage->object().tag, "Untagged");
        EXPECT_EQ(p->shapeImage->sortingOrder, n + 1);
        EXPECT_EQ(gc->currentExampleIndex, n + 1);
        Frames(2);
        // A sorted picture cannot be grabbed again.
        Drag(box + engine::Vec3{0, 0.5f, 0}, {0, 2, 0});
        EXPECT_LT(glm::length(At(p->transform()) - engine::Vec2{box.x, box.y + 0.5f}), 1e-4f);
    }
    EXPECT_EQ(Find("Items")->transform().childCount(), total) << "no picture after the last";
    // Kept as a pointer because lookups by path don't find inactive objects, and the button is
    // hidden by the time it is checked last.
    engine::Object* back = Find("Back");
    // Counted from the last drop, the 2 frames and the 6 of the extra drag come first: this check
    // falls at frame 68, before the 90 frames of the delay, and the next one at 108, after it.
    Frames(60);  // the win popup waits 1.5 s after the last drop
    EXPECT_EQ(Find("Canvas/Win"), nullptr);
    EXPECT_TRUE(back->activeSelf());
    Frames(40);
    engine::Object* win = Find("Canvas/Win");
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->GetComponent<engine::Popup>()->isOpen());
    // The three letters, each with a picture of its words (letters 0..2 are L0..L2).
    std::vector<std::string> shown;
    // The scene has one text under Win, so three entries mean that opening the popup made one for
    // each letter. The order must match that of the letters.
    for (auto* t : win->GetComponentsInChildren<engine::ArabicText>()) shown.push_back(t->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"L0", "L1", "L2"}));
    for (auto* image : win->GetComponentsInChildren<engine::Image>())
        EXPECT_EQ(
            image->activeSprite(),
            Find("Items")->transform().GetChild(0)->object().GetComponent<SortingItem>()->shapeImage->sprite.Get());
    EXPECT_FALSE(back->activeSelf());
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(Sorting, DraggedPictureKeepsItsGrabOffset) {
    Catalogue({{0}, {1}, {2}});
    Load();
    SortingItem* p = Picture();
    Pointer({0.6f, 2.4f, 0}, 1);
    Pointer({3.6f, 1.4f, 0}, 0);
    // The pointer moves by (3, -1), and so must the picture, from (0, 2) to (3, 1). Without the
    // offset it would jump to have its centre at (3.6, 1.4).
    EXPECT_LT(glm::length(At(p->transform()) - engine::Vec2{3, 1}), 1e-4f);
    // The offset is the picture's position minus the pointer's at the press: (0, 2) - (0.6, 2.4) =
    // (-0.6, -0.4).
    EXPECT_LT(glm::length(gc->dragOffect - engine::Vec2{-0.6f, -0.4f}), 1e-4f);
}

TEST_F(Sorting, PictureGrabbedWhileGlidingStopsAtOnce) {
    Catalogue({{0}, {1}, {2}});
    Load();
    SortingItem* p = Picture();
    Drag({0, 2, 0}, {0, -4.5f, 0});  // below the boxes: nowhere
    Frames(20);
    const engine::Vec2 gliding = At(p->transform());
    // These two make sure that the picture really is under way: more than 0.5 from home, and at
    // least 0.1 off the drop point, which lies 6.5 from home.
    ASSERT_GT(glm::length(gliding - engine::Vec2{0, 2}), 0.5f);
    ASSERT_LT(glm::length(gliding - engine::Vec2{0, -4.5f}), 6.4f);
    // Pressed at its centre, the picture has a zero offset. The pointer then stays still for 30
    // frames, so any movement would come from a glide that was not stopped.
    Pointer({gliding.x, gliding.y, 0}, 1);
    EXPECT_FALSE(p->goingHome);
    Frames(30);
    EXPECT_LT(glm::length(At(p->transform()) - gliding), 1e-4f) << "it follows the finger, not the way home";
}

// A home of (0, 0) is a valid place and must not be taken for "no home set", or the picture would
// stay where it was dropped.
TEST_F(Sorting, SpawnPointAtTheOriginStillBringsAWrongDropHome) {
    Catalogue({{0}, {1}, {2}});
    Load("[0, 0, 0]");
    SortingItem* p = Picture();
    Drag({0, 0, 0}, {6, 3, 0});
    Frames(150);
    EXPECT_LT(glm::length(At(p->transform())), 1e-4f);
}

TEST_F(Sorting, TapsSpeakThePicturesWordAndTheBoxesLetter) {
    Catalogue({{0}, {1}, {2}});
    Load();
    SortingItem* p = Picture();
    Frames(60);  // the word said when the picture appeared is over
    // A precondition: if the first playing were still going on, the check after the tap would pass
    // without the tap having done anything.
    ASSERT_FALSE(p->itemSpeech->isPlaying());
    // A press and release at one spot is a tap. It ends outside the boxes, yet must count neither
    // as a wrong answer nor as a drop.
    Pointer({0, 2, 0}, 1);
    Pointer({0, 2, 0}, 2);
    EXPECT_TRUE(p->itemSpeech->isPlaying());
    EXPECT_FALSE(Source("GC/Wrong")->isPlaying());
    Pointer({kBoxX[2], kBoxY, 0}, 1);
    Pointer({kBoxX[2], kBoxY, 0}, 2);
    auto* box = Source("Box2");
    EXPECT_TRUE(box->isPlaying());
    // The box speaks its letter, whose clip is tone_quarter, and not the word of the waiting
    // picture.
    EXPECT_EQ(box->clip.name, "tone_quarter");
}

}  // namespace
