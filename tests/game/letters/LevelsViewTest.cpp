// The puzzle album's level pages: pages of level buttons on a sliding strip, the counter, and the
// navigation buttons' faded ends.
#include <string>
#include <vector>

#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "engine/text/Label.h"
#include "engine/text/TextModule.h"
#include "engine/ui/AnimatedButton.h"
#include "engine/ui/UiModule.h"
#include "game/GameTestSupport.h"
#include "game/letters/LevelsView.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"

namespace {

// Each test builds its own album and scene through Open and then works through `view` and `strip`,
// which point into the scene that is loaded. Open replaces both, so a pointer to a page or a
// button taken before a second Open must not be used after it.
class LevelPages : public gametest::GameTest {
protected:
    void SetUp() override {
        engine::RegisterTextModule(engine);
        engine::RegisterUiModule(engine);
        // The templates are joined by name: the scene in Open asks for "Page", and "Page" asks for
        // "LevelButton". The button's "Done" child starts inactive, so a mark that shows later was
        // switched on by the code under test.
        engine.LoadTemplateFromText("LevelButton", R"({"name": "LevelButton", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"},
            {"type": "LevelButtonIcon", "shadow": {"path": "Shadow", "type": "Image"}, "image": {"path": "Picture", "type": "Image"},
             "finishedMark": {"path": "Done"}}],
            "children": [{"name": "Shadow", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                         {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                         {"name": "Done", "active": false}]})",
                                    "LevelButton");
        engine.LoadTemplateFromText("Page", R"({"name": "Page", "components": [{"type": "RectTransform"},
            {"type": "LevelPage", "LevelButtonPrefab": {"template": "LevelButton"}}]})",
                                    "Page");
    }
    // An album of `count` words with `chosen` as the word last played, then the pages; a
    // right-to-left strip runs its row last page first from the right edge.
    void Open(int count, int chosen = 0, bool rightToLeft = false) {
        // A fresh album each time: the last one would survive the load and be kept.
        if (auto* old = game::PuzzleAlbumManager::Instance.Get()) engine.DestroyImmediate(&old->object());
        // With a count of zero this stays empty, and the album gets an empty word list, not a
        // missing one.
        std::string words;
        for (int i = 0; i < count; ++i) {
            const std::string name = "word-" + std::to_string(i);
            // Word templates outlast a scene load, so a test that calls Open several times meets
            // them again. After 13 words, an Open with 6 finds word-0 to word-5 already there and
            // loads none.
            if (!engine.templates().FindRoot(name))
                engine.LoadTemplateFromText(name, R"({"name": ")" + name + R"(", "components": [{"type": "WordExample",
                "image": "letters-test/thumb", "text": "كلمة"}]})",
                                            name);
            words += (i ? ", " : "") + std::string(R"({"template": ")") + name + R"(", "type": "WordExample"})";
        }
        // The count is part of the name, so albums of different sizes never share a template,
        // while two calls with the same count load the same text under the same name.
        const std::string album = "Album-" + std::to_string(count);
        engine.LoadTemplateFromText(
            album,
            R"({"name": ")" + album + R"(", "components": [{"type": "PuzzleAlbumManager", "words": [)" + words + "]}]}",
            album);
        // Builds a navigation button wired to the view by method name, so a renamed LevelsView
        // method must be renamed in the calls below too. The button has its own image and a child
        // "Arrow" with a second one, the two that Faded looks at.
        auto nav = [](const char* name, const char* method) {
            return std::string(R"({"name": ")") + name +
                   R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": {"path": "Levels"}, "type": "LevelsView", "method": ")" +
                   method + R"("}]}, {"type": "AnimatedButton"}],
                "children": [{"name": "Arrow", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";
        };
        // ASSERT_TRUE leaves the function it stands in, which is why Open must go on returning
        // void.
        ASSERT_TRUE(engine.LoadSceneFromText(
            "PuzzleLevels",
            R"({"objects": [
            {"name": "Managers", "components": [{"type": "SingletonManager", "values": [{"template": ")" +
                album + R"("}]}]},
            {"name": "Levels", "components": [{"type": "LevelsView", "levelViewPrefab": {"template": "Page"},
              "prevLevelButton": {"path": "Canvas/Prev"}, "nextLevelButton": {"path": "Canvas/Next"},
              "levelGroup": {"path": "Canvas/Strip", "type": "RectTransform"}, "levelText": {"path": "Canvas/Counter", "type": "Label"}}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 600]},
                                              {"type": "HorizontalLayoutGroup")" +
                (rightToLeft ? R"(, "reverseArrangement": true, "childAlignment": "UpperRight")" : "") +
                R"(}]},
              )" +
                nav("Prev", "ShowPreviousLevels") + ", " + nav("Next", "ShowNextLevels") + R"(,
              {"name": "Counter", "components": [{"type": "RectTransform"}, {"type": "Label"}]}]}]})",
            "PuzzleLevels.json"));
        // The index can be set only after the load, since the album comes from the scene's
        // SingletonManager. It is set before the two frames run, so the pages open with the word
        // already chosen.
        game::PuzzleAlbumManager::Instance->SetPuzzleIndex(chosen);
        Frames(2);
        view = engine.Find("Levels")->GetComponent<game::LevelsView>();
        // The cast is unchecked and holds because the scene text gives "Strip" a RectTransform.
        strip = static_cast<engine::RectTransform*>(&engine.Find("Canvas/Strip")->transform());
    }
    std::string Counter() { return engine.Find("Canvas/Counter")->GetComponent<engine::Label>()->text; }
    // Faded and not pressable: the first image hidden, the second faint, the switch off.
    bool Faded(const std::string& button) {
        engine::Object* o = engine.Find("Canvas/" + button);
        const float first = o->GetComponent<engine::Image>()->color.a;
        const float second = o->transform().Find("Arrow")->object().GetComponent<engine::Image>()->color.a;
        const bool off = !o->GetComponent<engine::AnimatedButton>()->interactable;
        // The look and the switch have to agree in both directions: a faded look on a live button
        // fails the test just as a dead button with a normal look does. The answer returned is the
        // switch alone.
        EXPECT_EQ(first == 0 && std::abs(second - 40 / 255.0f) < 1e-5f, off) << button << ": look and switch disagree";
        return off;
    }
    // The album index of every button, page by page.
    std::vector<std::vector<int>> Pages() {
        // Reading has a side effect: when there are buttons, the album is left holding the index
        // of the last one pressed, so a test that cares about the chosen word must check it before
        // calling this.
        std::vector<std::vector<int>> out;
        auto& album = *game::PuzzleAlbumManager::Instance;
        for (int p = 0; p < strip->childCount(); ++p) {
            engine::Transform* page = strip->GetChild(p);
            // The inner list is added before any button is read, so a page without buttons still
            // counts and would show up as an extra entry.
            out.emplace_back();
            for (int b = 0; b < page->childCount(); ++b) {
                // Each press stores its word's index first: read it back by pressing.
                page->GetChild(b)->object().GetComponent<engine::Button>()->onClick.Invoke();
                out.back().push_back(album.PuzzleIndex());
            }
        }
        return out;
    }

    // Joins the messages so that a failed comparison with "" prints what was logged. Warnings are
    // left out.
    static std::string Errors() {
        std::string out;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Error) out += e.message + "\n";
        return out;
    }

    // Null until Open has run. The scene owns both objects.
    game::LevelsView* view = nullptr;
    engine::RectTransform* strip = nullptr;
};

TEST_F(LevelPages, WordsAreCutIntoPagesOfWordsPerPage) {
    struct Case {
        int words;
        std::vector<size_t> sizes;
    };
    // Six words fill a page. 13 words give 6 + 6 + 1, while 12 must give exactly two pages with no
    // empty third, and an empty album must give no page at all.
    for (const Case& c : std::vector<Case>{{13, {6, 6, 1}}, {6, {6}}, {5, {5}}, {12, {6, 6}}, {0, {}}}) {
        Open(c.words);
        const auto pages = Pages();
        ASSERT_EQ(pages.size(), c.sizes.size()) << c.words << " words";
        // Runs on across the pages, so for 13 words the buttons must yield 0 to 12 in order, with
        // none skipped or repeated where one page ends and the next begins.
        int next = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].size(), c.sizes[p]) << c.words << " words, page " << p;
            for (int index : pages[p]) EXPECT_EQ(index, next++) << c.words << " words, page " << p;
        }
        EXPECT_EQ(view->pageCount(), int(c.sizes.size()));
        EXPECT_EQ(Errors(), "");
    }
}

TEST_F(LevelPages, ComingBackOpensThePageOfTheLastChosenWord) {
    // Word 12 of 13 lies on page 12 / 6 = 2, counted from zero, which the counter shows as "3/3".
    // That is the last page, so Next is faded and Prev is live.
    Open(13, 12);
    EXPECT_EQ(view->currentLevelIndex(), 2);
    EXPECT_EQ(Counter(), "3/3");
    EXPECT_FLOAT_EQ(strip->anchoredPosition.x, -2 * strip->rect().width) << "in view at once, no slide";
    EXPECT_FALSE(view->sliding());
    EXPECT_TRUE(Faded("Next"));
    EXPECT_FALSE(Faded("Prev"));
}

TEST_F(LevelPages, NextSlidesOnePageWidthInHalfASecondAndStopsAtTheLastPage) {
    Open(12);
    EXPECT_TRUE(Faded("Prev"));
    EXPECT_FALSE(Faded("Next"));
    const float width = strip->rect().width;
    EXPECT_FLOAT_EQ(view->slideOffset(), -width);
    // Pressing the real button also tests its onClick wiring to the view, which a direct method
    // call would pass by.
    engine.Find("Canvas/Next")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Counter(), "2/2") << "the counter changes at the press";
    Frames(15);
    // A half-second slide takes 30 frames of 1/60 s, so 15 frames are half of it. At an even speed
    // one frame moves the strip by 1/30 of the width, about 0.033, so the 0.04 tolerance allows
    // for a single frame of difference.
    EXPECT_NEAR(strip->anchoredPosition.x, -width / 2, width * 0.04f) << "half way after a quarter second";
    Frames(16);
    // By now 31 frames have run, one more than the slide needs, so the strip must stand exactly on
    // its end position. The sliding flag is checked one frame later.
    EXPECT_FLOAT_EQ(strip->anchoredPosition.x, -width);
    Frames(1);
    EXPECT_FALSE(view->sliding());
    EXPECT_TRUE(Faded("Next"));
    EXPECT_FALSE(Faded("Prev"));
    // The method is called directly because the button is switched off here: this tests the limit
    // kept by the view itself.
    view->ShowNextLevels();  // on the last page: nothing moves
    Frames(2);
    EXPECT_EQ(Counter(), "2/2");
    EXPECT_FLOAT_EQ(strip->anchoredPosition.x, -width);
    EXPECT_EQ(Errors(), "");
}

// Whichever way the strip's row runs, the page brought into view is the page asked for: on a
// right-to-left strip the next page comes in from the left (the strip moves right).
TEST_F(LevelPages, ThePageInViewIsTheCurrentOneInEitherDirection) {
    // A page's left edge and width in world units.
    auto page = [&](int i) {
        engine::Vec3 c[4];
        static_cast<engine::RectTransform&>(*strip->GetChild(i)).GetWorldCorners(c);
        return std::pair{c[0].x, c[2].x - c[0].x};
    };
    for (bool rightToLeft : {false, true}) {
        const char* way = rightToLeft ? "right to left" : "left to right";
        Open(13, 0, rightToLeft);
        // The place of the first page is measured, not assumed, and becomes the place where each
        // later current page must stand for this direction.
        const auto [inView, width] = page(0);
        // The offset is what the strip moves by for one page forward: left, so negative, when the
        // next page lies to the right, and positive on a right-to-left strip.
        EXPECT_FLOAT_EQ(view->slideOffset(), (rightToLeft ? 1 : -1) * strip->rect().width) << way;
        view->ShowNextLevels();
        // 40 frames outlast the 30 of the slide.
        Frames(40);
        EXPECT_FALSE(view->sliding());
        EXPECT_NEAR(page(1).first, inView, 0.01f) << way;
        EXPECT_NEAR(page(0).first, inView + (rightToLeft ? width : -width), 0.01f)
            << way << ": the first page moved off";
        // This replaces the strip. The `page` lambda reads the member at each call, so it measures
        // the new one.
        Open(13, 12, rightToLeft);
        EXPECT_NEAR(page(2).first, inView, 0.01f) << way << ": coming back to the last word";
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(LevelPages, AButtonStoresItsWordBeforeTheFadeToThePuzzle) {
    Open(8);
    engine::Transform* secondPage = strip->GetChild(1);
    // Eight words make pages of 6 and 2, so the second button of the second page is word 6 + 1 =
    // 7. The index is checked before any frame runs, then again once the 90 frames, a second and a
    // half, have brought in the next scene.
    secondPage->GetChild(1)->object().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(game::PuzzleAlbumManager::Instance->PuzzleIndex(), 7);
    Frames(90);
    EXPECT_EQ(engine.activeSceneName(), "Puzzle");
    EXPECT_EQ(game::PuzzleAlbumManager::Instance->PuzzleIndex(), 7) << "the album carries it over";
}

TEST_F(LevelPages, FinishedWordsAreMarked) {
    // Written before Open, so the flag exists when the buttons are built. The key ends in the
    // word's template name, so only word-1, the second button, is marked.
    prefs->SetInt("Quillary-Puzzle-word-1", 1);
    Open(3);
    engine::Transform* page = strip->GetChild(0);
    std::vector<bool> marked;
    for (int b = 0; b < page->childCount(); ++b)
        marked.push_back(page->GetChild(b)->Find("Done")->object().activeSelf());
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false}));
}

}  // namespace
