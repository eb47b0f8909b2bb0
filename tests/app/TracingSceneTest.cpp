// The shipped tracing scene pressed the way a finger does: its help button, its stroke markers,
// the sounds that answer a touch and the reward a finished letter shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ShippedEngineTest.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RectTransform.h"
#include "engine/text/ArabicText.h"
#include "engine/ui/Popup.h"
#include "game/letters/ParentGate.h"
#include "game/letters/WordExample.h"
#include "game/parents/TracingModeSwitch.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/Line.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/ProgressRecorder.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TracingScene : public ShippedEngineTest {
protected:
    TracingScene() : ShippedEngineTest("tracing") {}

    void Start(int letter) {
        game::ShapesManager::Shape::selectedShapeID = letter;
        ASSERT_TRUE(engine->LoadSceneNow("Game"));
        Frames(3);
        game = game::ABCGameManager::instance.Get();
        ASSERT_TRUE(game && game->shape.Get());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
    }
    static Vec2 Centre(Object& o) {
        auto* rect = dynamic_cast<RectTransform*>(&o.transform());
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        const Vec3 c = (corners[0] + corners[2]) * 0.5f;
        return {c.x, c.y};
    }
    // A finger's tap on an overlay element: down one frame, up the next.
    void Tap(const char* path) {
        Object* o = engine->Find(path);
        ASSERT_NE(o, nullptr) << path;
        engine->input().QueuePointer(Centre(*o), true);
        Frames(1);
        engine->input().QueuePointer(Centre(*o), false);
        Frames(1);
    }
    int Started(const std::string& clip) {
        int n = 0;
        for (auto& s : GetAudioMixer(*engine)->startedSounds())
            if (s.clip == clip) ++n;
        return n;
    }
    Vec2 Screen(Vec3 world) const {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vec3 GuidePoint(int path, int point) const {
        return Path(path)->curve->points[static_cast<size_t>(point)]->position();
    }
    void Press(Vec3 world) {
        engine->input().QueuePointer(Screen(world), true);
        Frames(1);
    }
    void MoveTo(Vec3 world) {
        engine->input().QueueMove(Screen(world));
        Frames(1);
    }
    void Release(Vec3 world) {
        engine->input().QueuePointer(Screen(world), false);
        Frames(1);
    }
    game::Shape* shape() const { return game->shape.Get(); }
    game::TracingPath* Path(int i) const { return shape()->tracingPaths[static_cast<size_t>(i)].Get(); }
    game::ProgressRecorder* recorder() const { return game->object().GetComponent<game::ProgressRecorder>(); }
    game::LetterComplete* celebration() const { return game->letterComplete.Get(); }
    // The robot traces whatever is shown (a letter, or each letter of a word) until its popup is up.
    bool TraceToCelebration(int maxFrames = 6000) {
        game::RobotChild robot(*engine);
        for (int f = 0; f < maxFrames; ++f) {
            if (game::RobotChild::CelebrationOpen()) return true;
            robot.Step(1.0f / 60);
            engine->Frame(1.0 / 60);
        }
        return false;
    }
    // A tap on a child of the popup open now.
    void TapInPopup(const std::string& child) {
        Object* popup = celebration()->popup.Get();
        ASSERT_NE(popup, nullptr);
        Transform* t = popup->transform().Find(child);
        ASSERT_NE(t, nullptr) << child;
        ASSERT_TRUE(t->object().activeInHierarchy()) << child;
        engine->input().QueuePointer(Centre(t->object()), true);
        Frames(1);
        engine->input().QueuePointer(Centre(t->object()), false);
        Frames(1);
    }
    game::ShapesManager::Shape& Record(int letter) const {
        return game::ShapesManager::GetCurrentShapesManager().shapes[static_cast<size_t>(letter)];
    }

    game::ABCGameManager* game = nullptr;
};

// Help is always there, whatever help count a preference holds: each press finishes the stroke
// being traced, the next one is guided as usual, and the last press finishes the letter.
TEST_F(TracingScene, HelpButtonFinishesOneStrokeAtATimeAndTheNextIsGuided) {
    game::DataManager::SaveHelpCountValue(0);
    Start(1);  // ب: its body, then its dot
    ASSERT_EQ(shape()->tracingPaths.size(), 2u);

    Tap("Canvas/HelpButton");
    Frames(2);
    EXPECT_TRUE(Path(0)->completed);
    EXPECT_FALSE(Path(1)->completed);
    EXPECT_EQ(recorder()->helps, 1);
    Frames(90);  // the guiding hand starts on the next stroke after its delay
    auto* hand = game->handPOM.Get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->curve.Get(), Path(1)->curve.Get());
    EXPECT_TRUE(hand->isRunning);

    Tap("Canvas/HelpButton");
    for (int i = 0; i < 600 && !game::RobotChild::CelebrationOpen(); ++i) Frames(1);
    EXPECT_TRUE(shape()->completed);
    EXPECT_TRUE(game::RobotChild::CelebrationOpen());
    EXPECT_EQ(recorder()->helps, 2);
    EXPECT_EQ(recorder()->lastStars, 1);
}

// Every touch is answered: a stroke started out of turn says "not here" and the guiding hand
// goes to the right start; a finger lifted mid-stroke sounds as the fill drains; a dot tapped
// with press and release in the same frame is traced.
TEST_F(TracingScene, WrongStartLiftAndQuickTapAreEachAnswered) {
    Start(1);  // ب: its body, then its dot
    const Vec3 dot = GuidePoint(1, 0);

    Press(dot);  // the dot before the body
    Frames(2);
    EXPECT_EQ(Started("sfx/not_here"), 1);
    EXPECT_FALSE(Path(1)->completed);
    auto* hand = game->handPOM.Get();
    EXPECT_EQ(hand->curve.Get(), Path(0)->curve.Get()) << "the hand shows the body's start";
    EXPECT_TRUE(hand->isRunning) << "at once, while the finger is still down";
    Release(dot);
    EXPECT_EQ(Started("sfx/drain"), 0) << "nothing was being traced";

    Press(GuidePoint(0, 0));
    for (int k = 1; k <= 6; ++k) MoveTo(GuidePoint(0, k));
    const float filled = Path(0)->fillImage->fillAmount;
    ASSERT_GT(filled, 0.05f);
    Release(GuidePoint(0, 6));
    Frames(5);
    EXPECT_EQ(Started("sfx/drain"), 1);
    EXPECT_EQ(recorder()->lifts, 1);
    EXPECT_LT(Path(0)->fillImage->fillAmount, filled) << "the fill drains";

    game->HelpUser();  // the body done: the dot is next
    Frames(70);
    engine->input().QueuePointer(Screen(dot), true);
    engine->input().QueuePointer(Screen(dot), false);
    Frames(1);
    EXPECT_TRUE(Path(1)->completed) << "a tap within one frame finishes the dot";
    EXPECT_TRUE(shape()->completed);
    EXPECT_EQ(Started("sfx/not_here"), 1);
}

// The reward is seen: the star pops in, the stars just earned land one by one with their sound
// (the others stay empty slots), the confetti draws over the UI, and neither the popup nor a dim
// covers the finished letter.
TEST_F(TracingScene, TheCelebrationShowsTheStarsJustEarnedBesideTheLetter) {
    struct Case {
        bool help;
        int stars;
    } cases[] = {{false, 3}, {true, 2}};
    for (const Case& c : cases) {
        Start(1);
        if (c.help) Tap("Canvas/HelpButton");
        game::RobotChild robot(*engine);
        for (int f = 0; f < 3600 && !game::RobotChild::CelebrationOpen(); ++f) {
            robot.Step(1.0f / 60);
            engine->Frame(1.0 / 60);
        }
        ASSERT_TRUE(game::RobotChild::CelebrationOpen()) << c.stars;
        ASSERT_EQ(recorder()->lastStars, c.stars);
        const int starSounds = Started("sfx/star");
        Frames(150);

        auto* celebration = game->object().GetComponent<game::LetterComplete>();
        EXPECT_EQ(celebration->starsShown, c.stars);
        EXPECT_EQ(Started("sfx/star") - starSounds, c.stars);
        Object* popup = engine->Find("Game Controller")->GetComponent<PopupOpener>()->lastPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_NEAR(popup->transform().Find("Star")->localScale.x, 1, 1e-3);
        for (int i = 1; i <= 3; ++i) {
            Transform* star = popup->transform().Find("Stars/Slot" + std::to_string(i) + "/Star");
            ASSERT_NE(star, nullptr);
            EXPECT_NEAR(star->localScale.x, i <= c.stars ? 1 : 0, 1e-3) << "star " << i << " of " << c.stars;
        }

        auto* confetti = engine->Find("WinEffect")->GetComponent<ParticleSystem>();
        EXPECT_TRUE(confetti->drawOverUi);
        // The popup's dim is clear and the panel lies beside the letter, not on it.
        EXPECT_EQ(popup->GetComponent<Popup>()->background()->GetComponent<Image>()->color.a, 0);
        Vec3 corners[4];
        dynamic_cast<RectTransform*>(&popup->transform())->GetWorldCorners(corners);
        const Vec3 right = Camera::main()->WorldToScreenPoint(shape()->transform().TransformPoint({2.5f, 0, 0}));
        EXPECT_GT(corners[0].x, right.x) << "the popup starts right of the letter";
    }
}

// The parent corner's mode switch, reached through the gate by pointer: each press flips the
// catalogue's mode and the stored key, and the tracing scene then draws the strokes as lines.
TEST_F(TracingScene, ParentCornerSwitchesBetweenFillAndLineTracing) {
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Frames(3);
    auto press = [&](Object& o, int frames) {
        engine->input().QueuePointer(Centre(o), true);
        Frames(frames);
        engine->input().QueuePointer(Centre(o), false);
        Frames(1);
    };
    Object* padlock = engine->Find("Canvas/ParentButton");
    ASSERT_TRUE(padlock);
    press(*padlock, 2);
    Frames(20);
    game::ParentGate* gate = padlock->GetComponent<game::ParentGateOpener>()->gate();
    ASSERT_TRUE(gate);
    press(gate->holdButton->object(), 185);
    int right = 0;
    while (gate->digitAt(right) != gate->target()) ++right;
    press(gate->digitLabels[size_t(right)]->object(), 2);
    Frames(30);
    Object* button = engine->Find("Canvas/ParentCorner/Card/ModeButton");
    ASSERT_TRUE(button && button->activeInHierarchy());
    auto* label = button->transform().Find("Label")->object().GetComponent<ArabicText>();
    auto* modeSwitch = button->GetComponent<game::TracingModeSwitch>();
    auto& catalogue = game::ShapesManager::GetCurrentShapesManager();
    EXPECT_EQ(label->text, modeSwitch->fillText);

    press(*button, 2);
    Frames(20);
    EXPECT_EQ(game::DataManager::GetTracingModeValue(), 1);
    EXPECT_EQ(catalogue.tracingMode, game::ShapesManager::TracingMode::LINE);
    EXPECT_EQ(label->text, modeSwitch->lineText);

    Start(1);
    EXPECT_NE(Path(0)->line.Get(), nullptr) << "the tracing scene draws lines";

    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Frames(3);
    // The corner is shut: the switch is found under its canvas.
    modeSwitch = engine->Find("Canvas")
                     ->transform()
                     .Find("ParentCorner/Card/ModeButton")
                     ->object()
                     .GetComponent<game::TracingModeSwitch>();
    modeSwitch->Toggle();
    EXPECT_EQ(game::DataManager::GetTracingModeValue(), 0);
    EXPECT_EQ(game::ShapesManager::GetCurrentShapesManager().tracingMode, game::ShapesManager::TracingMode::FILL);
}

// The letter's celebration offers its word; tapping it builds the word in place, right to left,
// the robot traces it letter by letter to the word's own popup (its picture, its clip), which
// leaves the letter's stars as they were, and the popup's way back builds the letter again.
TEST_F(TracingScene, TheLettersWordIsTracedFromItsCelebrationToItsOwnPopup) {
    Start(11);                 // س, whose short word is سُلَّم
    Tap("Canvas/HelpButton");  // one help: the letter earns two stars
    ASSERT_TRUE(TraceToCelebration());
    ASSERT_EQ(Record(11).starsNumber, game::ShapesManager::Shape::StarsNumber::TWO);
    Object& previous = engine->Find("Canvas")->transform().Find("PreviousButton")->object();
    EXPECT_FALSE(previous.activeSelf()) << "the popup covers it on a wide screen";
    Frames(60);
    Object* popup = celebration()->popup.Get();
    auto* picture = popup->transform().Find("WordButton/Picture")->object().GetComponent<Image>();
    EXPECT_EQ(picture->sprite.name, "words/seen-ladder");

    TapInPopup("WordButton");
    Frames(30);
    auto* word = game->compoundShape.Get();
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(game->tracingWord);
    ASSERT_EQ(word->shapes.size(), 3u);
    const char* order[] = {"س-seen", "ل-lam", "م-meem"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(word->shapes[i]->object().name, order[i]);
        if (i > 0) {
            EXPECT_LT(word->shapes[i]->transform().position().x, word->shapes[i - 1]->transform().position().x)
                << "the first letter is rightmost";
        }
    }
    EXPECT_EQ(game->shape.Get(), word->shapes[0].Get());
    EXPECT_FALSE(celebration()->popup) << "the letter's popup closed and went";
    EXPECT_TRUE(previous.activeSelf());

    const int said = Started("words/seen-ladder");
    ASSERT_TRUE(TraceToCelebration());
    EXPECT_EQ(celebration()->word.Get(), word);
    EXPECT_EQ(celebration()->popup->name, "WordPopup");
    EXPECT_EQ(Started("words/seen-ladder"), said + 1) << "the word is said";
    EXPECT_EQ(celebration()->popup->transform().Find("Picture")->object().GetComponent<Image>()->sprite.name,
              "words/seen-ladder");
    EXPECT_EQ(Record(11).starsNumber, game::ShapesManager::Shape::StarsNumber::TWO) << "a word gives no stars";
    EXPECT_EQ(game::DataManager::GetShapeStars(11, game::ShapesManager::GetCurrentShapesManager()),
              game::ShapesManager::Shape::StarsNumber::TWO);
    for (int i = 0; i < 60 && !celebration()->rewardShown; ++i) Frames(1);
    EXPECT_TRUE(celebration()->rewardShown);

    TapInPopup("LetterButton");
    Frames(5);
    EXPECT_EQ(game->compoundShape.Get(), nullptr);
    EXPECT_FALSE(game->tracingWord);
    EXPECT_EQ(game->shape->object().name, "س-seen");
    EXPECT_FALSE(game->shape->completed);
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 11);
}

// The button is there only for a letter with a word of two or three letters; without one the
// popup loses the button's row instead of showing a hole.
TEST_F(TracingScene, TheWordButtonIsOfferedOnlyForAShortWord) {
    struct Case {
        int letter;
        const char* picture;  // nullptr: no button
    } cases[] = {
        {27, "words/yaa-hand"},  // ي: يَد, two letters
        {0, "words/alif-lion"},  // ا: أَسَد, the first of its three-letter words
        {10, nullptr},           // ز: every word has four letters or more
    };
    for (const Case& c : cases) {
        Start(c.letter);
        for (int i = 0; i < 8 && !shape()->completed; ++i) {
            game->HelpUser();
            Frames(40);
        }
        for (int i = 0; i < 600 && !game::RobotChild::CelebrationOpen(); ++i) Frames(1);
        ASSERT_TRUE(game::RobotChild::CelebrationOpen()) << c.letter;
        Object* popup = celebration()->popup.Get();
        Object& button = popup->transform().Find("WordButton")->object();
        const float height = dynamic_cast<RectTransform*>(&popup->transform())->sizeDelta.y;
        if (c.picture) {
            EXPECT_TRUE(button.activeSelf()) << c.letter;
            EXPECT_EQ(button.transform().Find("Picture")->object().GetComponent<Image>()->sprite.name, c.picture);
            EXPECT_FLOAT_EQ(height, 790) << c.letter;
        } else {
            EXPECT_FALSE(button.activeSelf()) << c.letter;
            EXPECT_FLOAT_EQ(height, 790 - celebration()->wordRowHeight) << c.letter;
            game->TraceWord();  // a stray call changes nothing
            EXPECT_EQ(game->compoundShape.Get(), nullptr);
            EXPECT_TRUE(shape()->completed);
        }
    }
}

// Reset in the middle of a word starts the whole word again from its first letter; help and the
// sound button work on the word as on a letter, and it still ends in the word's own celebration.
TEST_F(TracingScene, ResetHelpAndSoundDuringAWord) {
    Start(3);  // ث, whose short word is ثَوْر
    ASSERT_TRUE(game->BuildWord());
    Frames(2);
    auto* word = game->compoundShape.Get();
    ASSERT_TRUE(word && word->shapes.size() == 3u);
    game::RobotChild robot(*engine);
    for (int f = 0; f < 3000 && game->shape.Get() == word->shapes[0].Get(); ++f) {
        robot.Step(1.0f / 60);
        engine->Frame(1.0 / 60);
    }
    ASSERT_TRUE(word->shapes[0]->completed) << "the first letter is done";
    Release(GuidePoint(0, 0));  // the robot's finger off the screen
    Tap("Canvas/ResetButton");
    Frames(2);
    for (auto& letter : word->shapes) {
        EXPECT_FALSE(letter->completed);
        for (auto& path : letter->tracingPaths) EXPECT_FALSE(path->completed);
    }
    EXPECT_EQ(game->shape.Get(), word->shapes[0].Get());
    EXPECT_TRUE(game->tracingWord);

    Tap("Canvas/HelpButton");
    Frames(2);
    EXPECT_TRUE(word->shapes[0]->tracingPaths[0]->completed);
    EXPECT_EQ(recorder()->helps, 1);
    const int said = Started("words/thaa-bull");
    Tap("Canvas/SoundButton");
    EXPECT_EQ(Started("words/thaa-bull"), said + 1) << "the sound button says the word";

    ASSERT_TRUE(TraceToCelebration());
    EXPECT_EQ(celebration()->word.Get(), word);
}

}  // namespace
