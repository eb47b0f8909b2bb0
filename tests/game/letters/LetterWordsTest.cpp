/*
 * Follows a letter's introduction frame by frame: the letter is spoken and animated, the grid of
 * word cards opens, the cards take their turns and the next button appears. LoadIntro starts the
 * scene and takes the first snapshot, Run adds one after each frame, and First turns the snapshots
 * into frame numbers, which are compared as durations at 60 frames a second. The helpers work on
 * the scene that LoadIntro loaded, so it has to come first. Frames stepped in another way than
 * through Run leave no snapshot.
 */
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"
#include "game/StateDump.h"
#include "game/letters/LetterWordView.h"
#include "game/letters/LetterWordsController.h"
#include "game/letters/LettersTestSupport.h"
#include "game/letters/WordExample.h"

using engine::Color;

namespace {

// The tolerance of 0.002 just covers a channel rounded to 8 bits, which can be off by 1/510, about
// 0.00196.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2e-3f) << what;
    EXPECT_NEAR(got.g, want.g, 2e-3f) << what;
    EXPECT_NEAR(got.b, want.b, 2e-3f) << what;
    EXPECT_NEAR(got.a, want.a, 2e-3f) << what;
}

// What the screen shows after one frame.
struct Snapshot {
    std::string animState;
    bool gridActive = false, nextActive = false;
    // One entry per card, in the order of the controller's views. A card counts as presented once
    // its word text is filled in.
    std::vector<bool> buttonEnabled, presented, flash;
    std::string clip;
    bool playing = false;
};

class LetterWords : public letterstest::LettersTest {
protected:
    // `animator` names the letter's animation controller, so a test can pick one that starts in
    // "Shrink" or never gets there. With `sourceEnabled` false the cards have no working source to
    // play through.
    void LoadIntro(const std::string& letter, const std::string& animator = "LetterIntro", bool sourceEnabled = true) {
        LoadAndStart("Words", Scene({letter},
                                    R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
              "children": [
                {"name": "LetterShape", "components": [{"type": "RectTransform"}, {"type": "Animator", "controller": ")" +
                                        animator + R"("}],
                 "children": [{"name": "Shape", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                              {"name": "Shadow", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
                {"name": "Grid", "components": [{"type": "RectTransform"}, {"type": "GridLayoutGroup"}]},
                {"name": "NextButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
            {"name": "Intro", "components": [{"type": "AudioSource", "playOnAwake": false, "enabled": )" +
                                        std::string(sourceEnabled ? "true" : "false") + R"(},
                {"type": "LetterWordsController", "grid": {"path": "Canvas/Grid"}, "letterWordViewPrefab": {"template": "WordCard"},
                 "letterShape": {"path": "Canvas/LetterShape"}, "nextButton": {"path": "Canvas/NextButton"}}]})"));
        controller = Find("Intro")->GetComponent<game::LetterWordsController>();
        source = Find("Intro")->GetComponent<engine::AudioSource>();
        // Snapshots from an earlier load would shift the frame numbers; after this, index 0 is the
        // state right after the scene's start.
        history.clear();
        Record();
    }
    game::LetterWordView* View(size_t i) { return controller->views[i]->GetComponent<game::LetterWordView>(); }
    // Record reads the buttons while the grid is still hidden, hence the `true`, which takes in
    // inactive children.
    engine::Button* CardButton(size_t i) { return controller->views[i]->GetComponentInChildren<engine::Button>(true); }
    // Only reads, so taking a snapshot does not change the timing being measured.
    void Record() {
        Snapshot s;
        s.animState = Find("Canvas/LetterShape")->GetComponent<engine::Animator>()->GetCurrentStateName(0);
        s.gridActive = controller->grid->object().activeSelf();
        s.nextActive = controller->nextButton->activeSelf();
        for (size_t i = 0; i < controller->views.size(); ++i) {
            s.buttonEnabled.push_back(CardButton(i)->enabled());
            s.presented.push_back(!View(i)->wordText->text.empty());
            s.flash.push_back(View(i)->flashCardAnimator->enabled());
        }
        s.clip = source->clip.name;
        s.playing = source->isPlaying();
        history.push_back(s);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The snapshot is taken after the frame, so entry n shows the result of n frames.
            engine.Frame(dt);
            Record();
        }
    }
    // The first recorded frame at which `pred` holds, or -1.
    template <class F>
    int First(F pred, int from = 0) const {
        // The snapshot at `from` is tested too. `from` must not be negative, so a result of -1 has
        // to be ruled out before it is passed on.
        for (int f = from; f < static_cast<int>(history.size()); ++f)
            if (pred(history[f])) return f;
        return -1;
    }

    game::LetterWordsController* controller = nullptr;
    engine::AudioSource* source = nullptr;
    std::vector<Snapshot> history;  // index = frames after the first
};

TEST_F(LetterWords, IntroPresentsTheCardsOneAfterAnotherThenShowsTheNextButton) {
    LoadIntro("b-WordsLetter");
    ASSERT_EQ(controller->views.size(), 3u);
    EXPECT_EQ(history[0].clip, "tone_half") << "the letter speaks first";
    EXPECT_TRUE(history[0].playing);
    EXPECT_EQ(Find("Canvas/LetterShape/Shape")->GetComponent<engine::Image>()->overrideSprite.name,
              "letters-test/thumb");
    EXPECT_EQ(Find("Canvas/LetterShape/Shadow")->GetComponent<engine::Image>()->overrideSprite.name,
              "letters-test/thumb");
    Run(600);

    // The grid appears once the letter animation reaches "Shrink", not before.
    const int shown = First([](const Snapshot& s) { return s.gridActive; });
    const int shrink = First([](const Snapshot& s) { return s.animState == "Shrink"; });
    // Above 0 rules out both a state that was never reached (-1) and an animation that was there
    // from the start (0).
    ASSERT_GT(shrink, 0);
    ASSERT_GE(shown, shrink);
    EXPECT_LE(shown, shrink + 1);

    // Each card starts strictly after the one before has played both sounds and waited 1 s.
    const int vowelFrames = 15, halfFrames = 30, waitFrames = 60;
    // Card 0 has a vowel of 15 frames and a word of 30: 15 + 30 + 60 = 105. Card 1's word is as
    // short as its vowel: 15 + 15 + 60 = 90. Card 2 takes as long as card 0, so its end is checked
    // against the first entry.
    const int lengths[] = {vowelFrames + halfFrames + waitFrames, 2 * vowelFrames + waitFrames};
    std::vector<int> start;
    // Reading presented[i] from the first snapshot on works because the cards are built at the
    // start, while the grid is still hidden.
    for (size_t i = 0; i < 3; ++i) start.push_back(First([i](const Snapshot& s) { return s.presented[i]; }));
    // A further second passes between the opening of the grid and the first card.
    EXPECT_NEAR(start[0] - shown, waitFrames, 2);
    // A turn has three timed steps, and each can end only on a whole frame, so a few frames of
    // drift are allowed.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(start[i + 1] - start[i], lengths[i], 3) << "card " << i;

    // A card's button goes off just before its own turn; later cards keep theirs until then.
    for (int i = 0; i < 3; ++i) {
        const Snapshot& before = history[start[i] - 1];
        const Snapshot& at = history[start[i]];
        EXPECT_TRUE(before.buttonEnabled[i]) << "card " << i;
        // At turn 1, for example, buttons 0 and 1 are off and 2 is still on: a finished card does
        // not get its button back before the end.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(at.buttonEnabled[j], j > i) << "card " << j << " at turn " << i;
        EXPECT_EQ(at.clip, "tone_quarter") << "the vowel plays first";
    }
    // All buttons come back together after the last card, and the next button 1 s later.
    const int allOn = First(
        [](const Snapshot& s) { return s.buttonEnabled[0] && s.buttonEnabled[1] && s.buttonEnabled[2]; }, start[2]);
    // The search starts at the last card's turn because all three buttons are on before the first
    // turn as well, and frame 0 would match.
    ASSERT_GT(allOn, 0);
    EXPECT_NEAR(allOn - start[2], lengths[0], 3);
    const int next = First([](const Snapshot& s) { return s.nextActive; });
    EXPECT_NEAR(next - allOn, waitFrames, 1);
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));

    // The state dump shows the screen's wiring.
    gametest::StateDump dump(engine);
    // `fields` refers into `dump`, so the dump has to stay alive while it is read.
    const auto& fields = dump.Fields("Intro", "LetterWordsController");
    ASSERT_FALSE(fields.is_null());
    EXPECT_EQ(fields["views"].size(), 3u);
}

TEST_F(LetterWords, CardsTakeTheirThemeFromReadablePicturesAndTheDefaultOtherwise) {
    LoadIntro("b-WordsLetter");
    Run(200);  // the grid is shown and the first card presented
    game::LetterWordView* readable = View(0);
    game::LetterWordView* unreadable = View(1);
    ExpectColor(readable->ThemeColor(), {0.5f, 0, 0.5f, 1}, "mean of red and blue");
    Color fallback;
    ASSERT_TRUE(engine::ParseHtmlColor("#336699", fallback));
    ExpectColor(unreadable->ThemeColor(), fallback, "default");
    // The background keeps its own saturation and value and takes the theme's hue.
    ExpectColor(readable->cardBackground->color, {1, 0, 1, 1}, "magenta background");
    // #336699 is (0.2, 0.4, 0.6), a hue of 210 degrees, which at full saturation and value gives
    // (0, 0.5, 1). The mean of red and blue has hue 300 and gives (1, 0, 1) in the same way.
    ExpectColor(unreadable->cardBackground->color, {0, 0.5f, 1, 1}, "blue-hued background");
    for (size_t i : {0u, 1u}) {
        auto* view = View(i);
        EXPECT_EQ(view->wordImage->overrideSprite.name, view->wordExample->image.name);
        EXPECT_EQ(view->wordImageShadow->overrideSprite.name, view->wordExample->image.name);
    }
    EXPECT_EQ(readable->letterText->text, "بَ");
    EXPECT_EQ(unreadable->letterText->text, "بَ");

    // The presented word: its letter and mark take the letter text's colour.
    auto& word = *readable->wordText;
    EXPECT_EQ(word.text, "بَطَّة");
    EXPECT_TRUE(readable->wordContainerAnimator->object().activeSelf());
    const auto& colors = word.GetVertexColors();
    // With four vertices to a glyph, the first 8 belong to the letter and its mark. At least 12
    // means there is another glyph whose white can be checked.
    ASSERT_GE(colors.size(), 12u);
    for (size_t v = 0; v < colors.size(); ++v)
        ExpectColor(colors[v], v < 8 ? Color{1, 0, 0, 1} : Color::White(), "vertex " + std::to_string(v));
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

TEST_F(LetterWords, ALetterWithoutWordsShowsAnEmptyGridAndTheNextButtonTwoSecondsAfterShrink) {
    LoadIntro("b-NoWordsLetter");
    Run(300);
    EXPECT_TRUE(controller->views.empty());
    EXPECT_EQ(controller->grid->childCount(), 0);
    const int shown = First([](const Snapshot& s) { return s.gridActive; });
    const int next = First([](const Snapshot& s) { return s.nextActive; });
    ASSERT_GT(shown, 0);
    // With no cards in between, the second after the grid opens and the second before the next
    // button follow each other: 60 + 60 = 120 frames.
    EXPECT_NEAR(next - shown, 120, 2);
}

TEST_F(LetterWords, AnAnimatorAlreadyShrinkingShowsTheGridAtOnce) {
    LoadIntro("b-NoWordsLetter", "LetterIntroShrunk");
    // Index 0 is taken before Run steps any frame, so the grid must open during the start itself.
    EXPECT_TRUE(history[0].gridActive);
}

// A letter animator that never shrinks still lets the words come, after a logged limit.
TEST_F(LetterWords, AnAnimatorThatNeverShrinksShowsTheWordsAfterALimit) {
    LoadIntro("b-WordsLetter", "LetterIntroStuck");
    // The limit is taken from the controller, so the test follows a change of it; the log text
    // checked below, however, spells out 10 s.
    const int limitFrames = int(game::LetterWordsController::kShrinkWaitLimitSeconds * 60);
    // After the limit come about 60 + 105 + 90 + 105 + 60 = 420 frames of cards and waits, so 900
    // leave room to spare.
    Run(limitFrames + 900);
    const int shown = First([](const Snapshot& s) { return s.gridActive; });
    EXPECT_NEAR(shown, limitFrames, 3);
    EXPECT_TRUE(history.back().nextActive);
    EXPECT_TRUE(engine::Log::Contains("did not reach 'Shrink' within 10 s", engine::LogLevel::Warning));
}

TEST_F(LetterWords, ACardButtonReplaysInSilenceAndIsIgnoredWhileASoundPlays) {
    LoadIntro("b-WordsLetter");
    Run(600);
    // The intro must be over and silent first: while it runs, the cards' buttons are switched off
    // in turn and a playing sound would make the press be ignored.
    ASSERT_TRUE(history.back().nextActive);
    ASSERT_FALSE(source->isPlaying());

    CardButton(0)->Press();  // the button plays through the card's Play
    Run(1);
    EXPECT_EQ(source->clip.name, "tone_quarter");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(View(0)->flashCardAnimator->enabled());
    source->clip = engine::Asset<engine::AudioClip>{nullptr, "marker"};  // shows whether a press restarts it
    CardButton(1)->Press();
    EXPECT_EQ(source->clip.name, "marker") << "a press while a sound plays is ignored";

    // That makes 21 frames since the press: past the vowel's 15, but before the word ends at about
    // 45.
    Run(20);  // the vowel is over: the word follows
    EXPECT_EQ(source->clip.name, "tone_half");
    EXPECT_TRUE(source->isPlaying());
    // Now 61 frames after the press, past 15 + 30 = 45. The flash is off as well, without the
    // further second that a turn in the intro takes.
    Run(40);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(View(0)->flashCardAnimator->enabled());
}

TEST_F(LetterWords, WithTheSourceDisabledCardsPlayNothingAndKeepFlashingThroughTheirSecond) {
    // Without a working source the sounds take no time, so a turn shrinks from 105 or 90 frames to
    // the 60 of the wait.
    LoadIntro("b-WordsLetter", "LetterIntro", false);
    Run(400);
    EXPECT_FALSE(First([](const Snapshot& s) { return s.playing; }) >= 0) << "nothing is heard";
    std::vector<int> start;
    for (size_t i = 0; i < 3; ++i) start.push_back(First([i](const Snapshot& s) { return s.presented[i]; }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(start[i + 1] - start[i], 60, 2) << "only the 1 s wait";
        // The frame just before the next card's turn is left out, so the flash may go off there or
        // one frame later.
        for (int f = start[i]; f < start[i + 1] - 1; ++f)
            EXPECT_TRUE(history[f].flash[i]) << "card " << i << " frame " << f;
        EXPECT_FALSE(history[start[i + 1]].flash[i]);
    }
}

TEST_F(LetterWords, LeavingTheSceneMidIntroEndsItQuietly) {
    LoadIntro("b-WordsLetter");
    Run(150);
    ASSERT_TRUE(controller->grid->object().activeSelf());
    LoadAndStart("Elsewhere", Scene({}, ""));
    // Frames and not Run: the controller and source belonged to the scene that is gone, and Record
    // would read through their stale pointers.
    Frames(600);
    // Nothing may be left waiting: the intro's sequence has to end with its scene instead of
    // carrying on with destroyed objects.
    EXPECT_EQ(engine.PendingAsyncCount(), 0u);
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

TEST_F(LetterWords, WordTextCutsAtTwoUtf16Units) {
    // A letter and its mark are two units and stay together, and so do the two units of one emoji.
    // For "a" and an emoji the cut falls inside the emoji, and its lone half is dropped, leaving
    // "a". Shorter text comes back whole.
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {{"بَطَّة", "بَ"},
                 {"ب", "ب"},
                 {"", ""},
                 {"ab", "ab"},
                 {"\xF0\x9F\x90\xB1x", "\xF0\x9F\x90\xB1"},
                 {"a\xF0\x9F\x90\xB1", "a"}};
    for (const auto& c : cases) EXPECT_EQ(game::LetterWordView::LetterPart(c.text), c.want) << c.text;
}

}  // namespace
