// The tanween quiz: the question a word gives, which words and marks it accepts, a wrong press's
// flash, a right press played out on the runner's clock, and leaving in the middle.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/ArabicText.h"
#include "game/letters/LettersTestSupport.h"
#include "game/letters/WordExample.h"
#include "game/minigames/tanween/TanweenChoiceButton.h"
#include "game/minigames/tanween/TanweenGameController.h"
#include "game/tracing/Shape.h"

using game::Tanween::ChoiceButton;
using game::Tanween::GameController;

namespace {

// Each offered mark is written as two characters, a tatweel (U+0640) that carries it and then the
// vowel sign. The game puts the word's first letter in place of the carrier, so with the letter ب
// the first of them becomes the answer بَ.
const std::string kFatha = "\u0640\u064E", kKasra = "\u0640\u0650", kDamma = "\u0640\u064F";
const engine::Color kRed{1, 0, 0, 1};

size_t LogCount(engine::LogLevel level, const std::string& text) {
    size_t n = 0;
    for (auto& e : engine::Log::Entries())
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}

// Compares within a small tolerance and leaves alpha out, so just the hue decides whether a
// character is highlighted.
bool Same(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Runs the quiz on a scene made in code. Catalogue makes the letters and words and Load builds the
// scene from them, with a question already asked once it returns. The tests then press buttons
// directly and read the result from the buttons, the word and the mixer's list of started sounds.
class TanweenQuiz : public letterstest::LettersTest {
protected:
    TanweenQuiz() {
        // Each face is a separate sprite, so a button's state can be told by which sprite it
        // shows.
        for (const char* name : {"own", "right", "wrong-face", "pic"})
            engine.assets().Add<engine::Sprite>(
                name, engine::Sprite::Create(engine::Texture::Create(4, 4, engine::Color{1, 1, 1, 1}), name));
        // Exact lengths, so the solved question's timing can be checked to the frame.
        const std::pair<const char*, double> clips[] = {{"sfx-wrong", 0.3}, {"sfx-completed", 1.0}, {"win", 1.0},
                                                        {"vowel", 0.5},     {"word", 0.75},         {"click", 0.05}};
        for (auto& [name, seconds] : clips)
            engine.assets().Add<engine::AudioClip>(name, engine::AudioClip::MakeSilent(name, seconds));
        // The button's own image is "own". The right and wrong faces are given to the choice
        // component by name, and the shine starts hidden so that a test can see it being switched
        // on.
        engine.LoadTemplateFromText("Choice", R"({"name": "Choice", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image", "sprite": "own", "raycastTarget": true},
            {"type": "Button"},
            {"type": "Tanween.ChoiceButton", "button": {"path": ".", "type": "Button"},
             "text": {"path": "Text", "type": "ArabicText"}, "correctSprite": "right", "wrongSprite": "wrong-face",
             "shine": {"path": "Shine"}}],
            "children": [{"name": "Shine", "active": false, "components": [{"type": "RectTransform"}]},
                         {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "ArabicText"}]}]})",
                                    "Choice.json");
    }

    // One letter template per entry, each with the given word texts.
    void Catalogue(const std::vector<std::vector<std::string>>& words) {
        for (size_t i = 0; i < words.size(); ++i) {
            engine::Object* t = engine.CreateTemplate("L" + std::to_string(i));
            auto* shape = t->AddComponent<game::Shape>();
            names.push_back(t->name);
            for (size_t k = 0; k < words[i].size(); ++k) {
                engine::Object* w = engine.CreateTemplate("W" + std::to_string(i) + "-" + std::to_string(k));
                auto* word = w->AddComponent<game::WordExample>();
                word->text = words[i][k];
                word->image.name = "pic";
                word->vowel.name = "vowel";
                word->speech.name = "word";
                // Unlike a catalogue with misplaced words, every word here starts with the letter
                // that lists it.
                word->letters = {shape};
                shape->words.emplace_back(w);
            }
        }
    }

    void Load(const std::vector<std::string>& tanweens = {kFatha, kKasra, kDamma}) {
        std::string marks;
        // Builds the inside of a JSON array, each mark in quotes and a comma before each one but
        // the first. The order of this list is the order of the buttons.
        for (auto& m : tanweens) marks += std::string(marks.empty() ? "" : ",") + "\"" + m + "\"";
        LoadAndStart("Tanween", Scene(names, R"(
            {"name": "Sounds", "components": [{"type": "AudioSource", "playOnAwake": false},
              {"type": "AudioSource", "playOnAwake": false},
              {"type": "AudioSources", "wrongSFX": "sfx-wrong", "completedSFX": "sfx-completed"}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
              {"name": "Word", "components": [{"type": "RectTransform"}, {"type": "ArabicText"}]},
              {"name": "Choices", "components": [{"type": "RectTransform"}]},
              {"name": "Back", "components": [{"type": "RectTransform"}]}]},
            {"name": "GC", "components": [{"type": "Tanween.GameController", "tanweens": [)" +
                                                 marks + R"(],
               "choicesGrid": {"path": "Canvas/Choices"}, "choiceButtonPrefab": {"template": "Choice"},
               "image": {"path": "Canvas/Picture", "type": "Image"}, "text": {"path": "Canvas/Word", "type": "ArabicText"},
               "winSFX": {"path": "GC/Win", "type": "AudioSource"}, "speechSrc": {"path": "GC/Speech", "type": "AudioSource"},
               "firstLetterColor": "#FF0000", "backButton": {"path": "Canvas/Back"}}],
             "children": [{"name": "Win", "components": [{"type": "AudioSource", "clip": "win", "playOnAwake": false}]},
                          {"name": "Speech", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})"));
        gc = Find("GC")->GetComponent<GameController>();
        // Kept as a pointer because the button is hidden while an answer plays out and must still
        // be checked then.
        back = Find("Canvas/Back");
    }

    // The question's buttons, in the grid's order.
    std::vector<ChoiceButton*> Buttons() {
        std::vector<ChoiceButton*> out;
        auto& grid = Find("Canvas/Choices")->transform();
        for (int i = 0; i < grid.childCount(); ++i) {
            engine::Object& o = grid.GetChild(i)->object();
            // A reset marks the old buttons for destruction, but they remain children of the grid
            // for a while. Leaving them out keeps a new question from appearing to have twice its
            // buttons.
            if (!o.pendingDestroy()) out.push_back(o.GetComponent<ChoiceButton>());
        }
        return out;
    }
    ChoiceButton* ButtonFor(const std::string& answer) {
        for (auto* b : Buttons())
            if (b->choice == answer) return b;
        return nullptr;
    }
    ChoiceButton* AWrongButton() {
        for (auto* b : Buttons())
            if (b->choice != gc->correctChoice) return b;
        return nullptr;
    }
    static const engine::Sprite* Face(ChoiceButton* b) {
        // Gives the sprite the image is showing now, so a temporary face is seen as well as the
        // button's own one.
        return b->button->object().GetComponent<engine::Image>()->activeSprite();
    }
    const engine::Sprite* Sprite(const char* name) { return engine.assets().Load<engine::Sprite>(name).get(); }
    engine::ArabicText& Word() { return *Find("Canvas/Word")->GetComponent<engine::ArabicText>(); }
    // Frames at which `clip` was started since the scene loaded.
    std::vector<int64_t> Starts(const std::string& clip) {
        // A sound is logged when it starts, so one that has already ended, or that was started
        // twice, can still be counted and timed.
        std::vector<int64_t> out;
        for (auto& s : engine::GetAudioMixer(engine)->startedSounds())
            if (s.clip == clip) out.push_back(s.frame);
        return out;
    }

    std::vector<std::string> names;
    GameController* gc = nullptr;
    engine::Object* back = nullptr;
};

TEST_F(TanweenQuiz, QuestionShowsTheMaskedWordAndOneButtonPerMarkInListOrder) {
    struct Case {
        std::string masked, right;
        std::vector<std::string> buttons;
    };
    // The masked word replaces the first letter and its vowel sign by an underscore and a tatweel
    // and keeps the rest: بَطَّة becomes _ـطَّة. The buttons put all three marks on that same
    // first letter, so exactly one of them equals `right`.
    const std::map<std::string, Case> cases = {
        {"بَطَّة", {"_ـطَّة", "بَ", {"بَ", "بِ", "بُ"}}},
        {"تِين", {"_ـين", "تِ", {"تَ", "تِ", "تُ"}}},
        {"جُحْر", {"_ـحْر", "جُ", {"جَ", "جِ", "جُ"}}},
    };
    Catalogue({{"بَطَّة"}, {"تِين"}, {"جُحْر"}});
    Load();
    std::set<std::string> seen;
    // Every Reset asks a new question, drawn from the three words. Sixty rounds make it very
    // unlikely that one of them never comes up, which the count of `seen` checks at the end.
    for (int q = 0; q < 60; ++q, gc->Reset()) {
        ASSERT_NE(gc->wordExample.Get(), nullptr);
        const std::string word = gc->wordExample->text;
        SCOPED_TRACE(word);
        seen.insert(word);
        const Case& c = cases.at(word);
        EXPECT_EQ(gc->correctChoice, c.right);
        EXPECT_EQ(Word().text, c.masked);
        EXPECT_EQ(GameController::MaskFirstLetter(word), c.masked);
        const auto& colors = Word().GetVertexColors();
        // Each displayed character has four vertices, so entry 0 belongs to the first and entry 4
        // to the second. Two characters need 8 entries before either may be read.
        ASSERT_GE(colors.size(), 8u);
        EXPECT_TRUE(Same(colors[0], kRed)) << "the first displayed character";
        EXPECT_FALSE(Same(colors[4], kRed));
        std::vector<std::string> shown;
        for (auto* b : Buttons()) shown.push_back(b->text->text);
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(Find("Canvas/Picture")->GetComponent<engine::Image>()->overrideSprite.name, "pic");
        auto* speech = Find("GC/Speech")->GetComponent<engine::AudioSource>();
        EXPECT_EQ(speech->clip.name, "word");
        EXPECT_TRUE(speech->isPlaying()) << "a child who cannot read hears the word";
        // Runs a frame between questions, so removed buttons and restarted sounds are handled as
        // they would be in play.
        engine.Frame(dt);
    }
    EXPECT_EQ(seen.size(), cases.size());
}

TEST_F(TanweenQuiz, OnlyWordsWithAnOfferedMarkAreAsked) {
    // Letter 0: a hamza on alif, a one-character word, a sukun, an unoffered damma; letter 2:
    // nothing askable either. Only letter 1's word can be asked.
    Catalogue({{"أَسَد", "ب", "بْنَت", "بُرْج"}, {"تِين"}, {}});
    // Damma is left out here, which is what makes بُرْج impossible to ask although its first
    // letter has a proper vowel sign.
    Load({kFatha, kKasra});
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(gc->wordExample.Get(), nullptr);
        EXPECT_EQ(gc->wordExample->text, "تِين");
        gc->Reset();
    }
    // Skipping such words is normal and must not be logged as an error as long as one word can be
    // asked.
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

TEST_F(TanweenQuiz, NoAskableWordLogsAndAsksNothing) {
    Catalogue({{"أَسَد"}, {}});
    Load();
    EXPECT_EQ(gc->wordExample.Get(), nullptr);
    EXPECT_TRUE(Buttons().empty());
    // The search has to end with a single message when nothing fits, and no buttons are made for a
    // question that doesn't exist.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "has a word with one of the offered marks"), 1u);
}

TEST_F(TanweenQuiz, ShortAndRepeatedMarksAreReportedAndOfferNoButton) {
    Catalogue({{"بُرْج"}});
    // Entry 1 has no carrier and mark, and entry 2 repeats entry 0, which would give two identical
    // answers. Both are reported by their zero-based index, while the damma after them still
    // counts, or بُرْج could not be asked.
    Load({kFatha, "x", "\u0640\u064E", kDamma});
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "tanweens[1]"), 1u);
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "tanweens[2]"), 1u);
    std::vector<std::string> shown;
    for (auto* b : Buttons()) shown.push_back(b->choice);
    EXPECT_EQ(shown, (std::vector<std::string>{"بَ", "بُ"}));
}

TEST_F(TanweenQuiz, WrongPressFlashesForOneSecondEvenWhenPressedAgain) {
    Catalogue({{"بَطَّة"}});
    Load();
    ChoiceButton* wrong = ButtonFor("بِ");
    wrong->button->Press();
    EXPECT_EQ(Starts("sfx-wrong").size(), 1u);
    EXPECT_EQ(Face(wrong), Sprite("wrong-face"));
    // Frames are a sixtieth of a second, so a one-second flash lasts 60. The second press comes at
    // frame 30.
    Frames(30);
    wrong->button->Press();  // half-way through the flash
    EXPECT_EQ(Starts("sfx-wrong").size(), 2u);
    // Frame 59 since the first press: the wrong face is still on.
    Frames(29);
    EXPECT_EQ(Face(wrong), Sprite("wrong-face"));
    Frames(2);  // the first press's second is over: its restore brings the own face back
    EXPECT_EQ(Face(wrong), Sprite("own"));
    // Goes past frame 90, where the second press's own second ends. Had that press remembered the
    // wrong face as the one to restore, it would come back here and stay.
    Frames(40);
    EXPECT_EQ(Face(wrong), Sprite("own"));
    // The question goes on.
    EXPECT_EQ(gc->questionsSolved, 0);
    EXPECT_TRUE(back->activeSelf());
    for (auto* b : Buttons()) EXPECT_TRUE(b->button->enabled());
    EXPECT_EQ(gc->correctChoice, "بَ");
}

TEST_F(TanweenQuiz, RightPressRevealsTheWordAndAsksAgainAfterItsSounds) {
    Catalogue({{"بَطَّة"}});
    Load();
    ChoiceButton* right = ButtonFor("بَ");
    // Taken before the press so that the old buttons can be told from the new ones later. By then
    // they may be gone, so only their addresses are compared.
    const std::vector<ChoiceButton*> first = Buttons();
    const int64_t pressed = engine.frame();
    right->button->Press();
    EXPECT_EQ(Face(right), Sprite("right"));
    EXPECT_TRUE(right->shine->activeSelf());
    EXPECT_EQ(Word().text, "بَطَّة");
    const auto& colors = Word().GetVertexColors();
    // Letter and vowel sign are displayed as separate characters, so the first two groups of four
    // (entries 0 and 4) must be red and the third, at 8, must not. This needs 12 entries.
    ASSERT_GE(colors.size(), 12u);
    EXPECT_TRUE(Same(colors[0], kRed) && Same(colors[4], kRed)) << "the letter and its mark";
    EXPECT_FALSE(Same(colors[8], kRed));
    EXPECT_FALSE(back->activeSelf());
    for (auto* b : first) EXPECT_FALSE(b->button->enabled()) << "no second answer";
    EXPECT_EQ(Starts("sfx-completed").size(), 1u);

    // 0.5 s, the win sound (1 s), 0.5 s, the vowel (0.5 s), the word (0.75 s), 1 s.
    Frames(250);
    EXPECT_EQ(gc->questionsSolved, 0);
    Frames(20);
    EXPECT_EQ(gc->questionsSolved, 1);
    const auto win = Starts("win"), vowel = Starts("vowel"), word = Starts("word");
    ASSERT_EQ(win.size(), 1u);
    ASSERT_EQ(vowel.size(), 1u);
    ASSERT_EQ(word.size(), 3u) << "said at each question's start and once when solved";
    EXPECT_NEAR(win[0] - pressed, 30, 1);
    // The vowel follows 30 frames of pause, 60 of win sound and 30 more of pause. Each wait may
    // end a frame late, so the tolerance grows with the number of waits before it.
    EXPECT_NEAR(vowel[0] - pressed, 30 + 60 + 30, 3);
    EXPECT_NEAR(word[1] - vowel[0], 30, 1);
    // From the word in the solved question to the word of the next one: 45 frames for the word
    // itself and 60 of pause make 105, with a few frames to spare for the waits.
    EXPECT_GT(word[2] - word[1], 45 + 59);
    EXPECT_LT(word[2] - word[1], 45 + 64);
    // A fresh question: new buttons, the back button again.
    EXPECT_EQ(Buttons().size(), 3u);
    for (auto* b : Buttons()) {
        // The buttons are made anew and not reused, so no disabled state, shine or changed face
        // carries over.
        EXPECT_TRUE(std::find(first.begin(), first.end(), b) == first.end());
        EXPECT_TRUE(b->button->enabled());
    }
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(Word().text, "_ـطَّة");
}

TEST_F(TanweenQuiz, LeavingMidQuestionEndsItsRoutines) {
    Catalogue({{"بَطَّة"}});
    Load();
    // Both kinds of routine are running after these presses: the one that will restore the wrong
    // button's face and the one that plays out the answer.
    ButtonFor("بِ")->button->Press();
    ButtonFor("بَ")->button->Press();
    Frames(40);  // the win sound is playing
    ASSERT_EQ(Starts("win").size(), 1u);
    ASSERT_TRUE(engine.LoadSceneFromText("Elsewhere", R"({"objects": [{"name": "Nothing"}]})", "Elsewhere.json"));
    // The word was already said when the question was asked, so the list is emptied to count only
    // what starts after leaving.
    engine::GetAudioMixer(engine)->ClearStartedSounds();
    // The answer had about 215 frames left to run, so 400 would have been enough for the vowel and
    // the word to start if its routine had survived the scene.
    Frames(400);
    EXPECT_TRUE(Starts("vowel").empty());
    EXPECT_TRUE(Starts("word").empty());
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

}  // namespace
