// The balloons game's rules: the short list and target, judging a lifted finger, the score and
// its gauge, and the end of the level.
#include <map>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/minigames/balloons/BalloonsTestSupport.h"
#include "game/minigames/common/IdleHint.h"

using balloonstest::BalloonsTest;

namespace {

// Counts entries of exactly this level whose message contains the text, unlike Log::CountAtLeast,
// which takes in the more severe levels as well.
size_t LogCount(const std::string& text, engine::LogLevel level) {
    size_t n = 0;
    for (auto& e : engine::Log::Entries())
        if (e.level == level && e.message.find(text) != std::string::npos) ++n;
    return n;
}

// In each row entries is the window plus the extra copies of the target: min(letters, maxShapes) +
// targetCopies - 1. The 1 comes off because the window already holds the target once.
struct ShortListCase {
    int letters, maxShapes;
    float targetPercentage;
    size_t entries;  // length of the short list
    int targetCopies;
    bool warned;  // fewer letters than maxShapes
};

class ShortList : public BalloonsTest, public ::testing::WithParamInterface<ShortListCase> {};

TEST_P(ShortList, IsAWindowOfConsecutiveLettersWithTheTargetRepeated) {
    const ShortListCase& c = GetParam();
    Options o;
    o.letters = c.letters;
    o.maxShapes = c.maxShapes;
    o.targetPercentage = c.targetPercentage;
    Load(o);
    const auto& list = controller->managerShapes;
    // Fatal on purpose: the lines below index the list up to the window's length, and an empty or
    // short list would be read past its end.
    ASSERT_EQ(list.size(), c.entries);
    ASSERT_TRUE(controller->target);
    const size_t window = std::min(c.letters, c.maxShapes);
    // The window: distinct letters, consecutive in catalogue order.
    const int start = std::stoi(list[0].prefab->name.substr(1));
    std::set<const engine::Object*> distinct;
    for (size_t i = 0; i < window; ++i) {
        distinct.insert(list[i].prefab.Get());
        EXPECT_EQ(list[i].prefab->name, "L" + std::to_string(start + int(i)));
    }
    EXPECT_EQ(distinct.size(), window);
    int copies = 0;
    // The count runs over the whole list, so it includes the target's own place in the window. The
    // loop after it checks that the extra copies all stand behind the window.
    for (auto& r : list) copies += r.prefab.Get() == &controller->target->object();
    EXPECT_EQ(copies, c.targetCopies);
    for (size_t i = window; i < list.size(); ++i) EXPECT_EQ(list[i].prefab.Get(), &controller->target->object());
    EXPECT_EQ(LogCount("using them all", engine::LogLevel::Warning), c.warned ? 1u : 0u);
    // A catalogue that is too short earns a warning but never an error, since the game can still
    // be played with fewer letters.
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
    // The spawner copied the list when it started.
    EXPECT_EQ(spawner->managerShapes.size(), list.size());
}

// In the second row 8 letters at 0.5 give 4 copies of the target. One is in the window already and
// 3 are added, so the list has 8 + 3 = 11 entries. In the last row the window is a single letter,
// which is its own one copy, so even a percentage of 1 adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ShortList,
                         ::testing::Values(ShortListCase{28, 5, 0.25f, 5, 1, false},  // the defaults
                                           ShortListCase{28, 8, 0.5f, 11, 4, false},
                                           ShortListCase{28, 4, 1.0f, 7, 4, false},
                                           ShortListCase{5, 5, 0.25f, 5, 1, false},  // exactly enough
                                           ShortListCase{3, 5, 0.25f, 3, 1, true},   // too few: all of them
                                           ShortListCase{1, 5, 1.0f, 1, 1, true}));

TEST_F(BalloonsTest, EveryLetterOfTheCatalogueCanBeTheTarget) {
    Options o;
    o.letters = 8;
    o.spawning = false;
    Load(o);
    std::set<std::string> targets, firsts;
    // With 8 letters and windows of 5, the start can be 0 to 3. L0 is only in the first window and
    // L7 only in the last (L3 to L7), so an upper bound one too low would never reach L7. The many
    // fixed seeds give these rare picks room to turn up and keep the result repeatable.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        engine::Random::Seed(seed);
        controller->MakeShortListOfShapesAndChooseTarget();
        targets.insert(controller->target->object().name);
        firsts.insert(controller->managerShapes.front().prefab->name);
    }
    EXPECT_EQ(targets.size(), 8u) << "the last letters too";
    EXPECT_EQ(firsts, (std::set<std::string>{"L0", "L1", "L2", "L3"}));  // windows 0..n - maxShapes
}

TEST_F(BalloonsTest, AnEmptyCatalogueIsAnErrorAndNothingSpawns) {
    Options o;
    o.letters = 0;
    Load(o);
    EXPECT_EQ(LogCount("has no letters", engine::LogLevel::Error), 1u);
    // Three spawn delays go by, so a spawner that ran with an empty list would have shown itself.
    // The tap after it checks that judging a touch copes with having no target.
    Seconds(3);
    EXPECT_EQ(BalloonCount(), 0);
    Tap({0, 0, 0});
    EXPECT_EQ(controller->score, 0);
}

TEST_F(BalloonsTest, TheTargetIsShownAndSpokenAtTheStart) {
    Options o;
    o.spawning = false;
    Load(o);
    auto* image = Find("Canvas/Target")->GetComponent<engine::Image>();
    auto* voice = Find("Canvas/Target")->GetComponent<engine::AudioSource>();
    // MakeLetters gives every letter the same thumbnail and clip, so these names hold whichever
    // target was drawn.
    EXPECT_EQ(image->sprite.name, "letters-test/thumb");
    EXPECT_EQ(voice->clip.name, "tracing-letter");
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(Fill(), 0);
}

// The spawner stays off here, so the only balloons are the ones a test places and no stray one can
// get under the finger.
class Touches : public BalloonsTest {
protected:
    void SetUp() override {
        Options o;
        o.spawning = false;
        Load(o);
    }
    engine::AudioSource* Sound(const char* name) {
        return Find(std::string("Game Controller/") + name)->GetComponent<engine::AudioSource>();
    }
};

TEST_F(Touches, ARightPopScoresAndSendsTheLetterToTheMagnet) {
    auto* b = Place(controller->target.Get(), {0, 0});
    // The balloon needs a frame to start before it is tapped.
    Frames(1);
    Tap(b);
    EXPECT_EQ(controller->score, 1);
    // The gauge is a half circle, so a full score fills 0.5 of the image: one point of ten gives
    // 0.05.
    EXPECT_FLOAT_EQ(Fill(), 0.5f * 1 / 10);
    EXPECT_TRUE(b->popped);
    EXPECT_TRUE(b->magnetLetterEnabled);
    EXPECT_FALSE(b->dropLetterEnabled);
    // The particle objects are inactive in the template, so the pop has to activate the right one
    // as well as play it; the other must stay hidden.
    EXPECT_TRUE(b->popCorrectParticles->object().activeSelf());
    EXPECT_TRUE(b->popCorrectParticles->isPlaying());
    EXPECT_FALSE(b->popWrongParticles->object().activeSelf());
    EXPECT_TRUE(b->anim->GetBool("pop"));
    EXPECT_TRUE(Sound("Right")->isPlaying());
    EXPECT_FALSE(Sound("Wrong")->isPlaying());
}

TEST_F(Touches, AWrongPopLosesAPointAndDropsTheLetter) {
    // Set directly, past the controller's own scoring, so the gauge is still empty until the pop.
    // The pop then has to work the fill out from the new score of 2, which gives 0.1.
    controller->score = 3;
    auto* b = Place(NotTarget(), {0, 0});
    Frames(1);
    Tap(b);
    EXPECT_EQ(controller->score, 2);
    EXPECT_FLOAT_EQ(Fill(), 0.5f * 2 / 10);
    EXPECT_TRUE(b->popped);
    EXPECT_TRUE(b->dropLetterEnabled);
    EXPECT_FALSE(b->magnetLetterEnabled);
    EXPECT_TRUE(b->popWrongParticles->isPlaying());
    EXPECT_TRUE(b->anim->GetBool("pop"));
    EXPECT_TRUE(Sound("Wrong")->isPlaying());
    EXPECT_FALSE(Sound("Right")->isPlaying());
}

TEST_F(Touches, AWrongPopAtZeroLeavesScoreAndGaugeAlone) {
    auto* b = Place(NotTarget(), {0, 0});
    Frames(1);
    Tap(b);
    EXPECT_EQ(controller->score, 0);
    EXPECT_EQ(Fill(), 0);
    EXPECT_TRUE(b->dropLetterEnabled);  // the balloon still pops
}

TEST_F(Touches, APoppedBalloonIgnoresTouchesAndHidesNoLiveOne) {
    auto* popped = Place(controller->target.Get(), {0, 0});
    Frames(1);
    Tap(popped);
    ASSERT_EQ(controller->score, 1);
    popped->magnetLetterEnabled = false;  // keep it where it is
    Tap(popped);
    EXPECT_EQ(controller->score, 1);
    // A live balloon under the popped one is the one the finger means.
    auto* live = Place(NotTarget(), {0, 0});
    // Both balloons are brought to the same point again. The live one carries a wrong letter, so
    // the score falls from 1 to 0 if the tap reaches it and stays at 1 if the popped one gets in
    // the way.
    popped->transform().SetPosition({0, 0, 0});
    Frames(1);
    Tap({0, 0, 0});
    EXPECT_EQ(controller->score, 0);
    EXPECT_TRUE(live->popped);
}

TEST_F(Touches, OnlyALiftedFingerOnABalloonCounts) {
    auto* b = Place(controller->target.Get(), {0, 0});
    // Another tag under the finger, or nothing at all: ignored.
    engine::Object* other = engine.CreateObject("Cloud");
    other->transform().localPosition = {3, 0, 0};
    other->AddComponent<engine::CircleCollider2D>()->radius = 1;
    Frames(1);
    Tap({3, 0, 0});
    Tap({-4, 2, 0});
    EXPECT_EQ(controller->score, 0);
    // Pressing without lifting does not pop.
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(b->transform().position());
    engine.input().QueuePointer({s.x, s.y}, true);
    // The balloon goes on rising while the finger is held. At 2 units a second, four frames move
    // it about 0.13, well within its 0.5 circle, so lifting at the old screen point still hits it.
    Frames(3);
    EXPECT_FALSE(b->popped);
    engine.input().QueuePointer({s.x, s.y}, false);
    Frames(1);
    EXPECT_TRUE(b->popped);
    EXPECT_EQ(controller->score, 1);
}

TEST_F(Touches, ATouchOnAPhoneLiftsOnTheBalloonToo) {
    engine.input().mobilePlatform = true;
    auto* b = Place(controller->target.Get(), {-2, 1});
    Frames(1);
    Tap(b);
    EXPECT_TRUE(b->popped);
    EXPECT_EQ(controller->score, 1);
}

TEST_F(Touches, TheSameTemplateNameFromAnotherRecordCountsAsRight) {
    // A different letter object that bears the target's name (a second catalogue's copy).
    engine::Object* twin = engine.CreateTemplate(controller->target->object().name);
    auto* twinShape = twin->AddComponent<game::Shape>();
    ASSERT_NE(twinShape, controller->target.Get());
    auto* b = Place(twinShape, {0, 0});
    Frames(1);
    Tap(b);
    EXPECT_EQ(controller->score, 1);
    EXPECT_TRUE(b->magnetLetterEnabled);
}

TEST_F(Touches, AnIdleChildIsShownATargetBalloonToPop) {
    // The balloons are placed late, because they rise 2 units a second and would be far up after a
    // full wait. The 7.5 s and the 0.6 s together pass the hint's eight seconds, by which time the
    // lower target balloon has climbed from -3 to about -1.8.
    Seconds(7.5);
    Place(NotTarget(), {-3, -3});
    auto* right = Place(controller->target.Get(), {2, -3});
    Place(controller->target.Get(), {-1, 1});  // higher: it would soon leave the view
    Seconds(0.6);
    auto* hint = Find("Game Controller")->GetComponent<game::IdleHint>();
    ASSERT_TRUE(hint->showing());
    const engine::Vec3 hand = Find("Hand")->transform().position();
    const engine::Vec3 balloon = right->transform().position();
    EXPECT_NEAR(hand.x, balloon.x, 0.5f);
    EXPECT_NEAR(hand.y, balloon.y, 1.0f);
    // A touch hides it.
    Tap({-7, 4, 0});
    EXPECT_FALSE(hint->showing());
}

class Ending : public Touches {
protected:
    // n right pops, each on a fresh balloon.
    void Right(int n) {
        for (int i = 0; i < n; ++i) {
            auto* b = Place(controller->target.Get(), {-3, -1});
            Frames(1);
            Tap(b);
            // With the magnet on, the letter would fly back across the view from where it is
            // parked. Each round takes two frames, one to start the balloon and one for the tap,
            // which matters to tests that count seconds.
            b->magnetLetterEnabled = false;
            b->transform().SetPosition({-8, -4, 0});  // out of the next one's way
        }
    }
    void Wrong() {
        auto* b = Place(NotTarget(), {-3, -1});
        Frames(1);
        Tap(b);
        b->transform().SetPosition({-8, -4, 0});
    }
    // FinishLevel hides the back button, and that serves as the sign of the end. Once Rearm has
    // shown it again, a second end would hide it a second time.
    bool Finished() { return !back->activeSelf(); }
    // Shows the back button again, so a second FinishLevel would show.
    void Rearm() { back->SetActive(true); }
};

TEST_F(Ending, TheLevelEndsTwoSecondsAfterTheScoreFirstReachesTheGoal) {
    // Touches loads with the spawner off. It is turned on here so that reaching the goal can be
    // seen to stop it; the ten pops take 20 frames, less than the one-second delay before a first
    // balloon.
    spawner->SetEnabled(true);
    Right(9);
    EXPECT_TRUE(spawner->spawnEnabled);
    Right(1);
    EXPECT_EQ(controller->score, 10);
    EXPECT_FLOAT_EQ(Fill(), 0.5f);  // the half-circle gauge is full
    EXPECT_FALSE(spawner->spawnEnabled);
    EXPECT_FALSE(spawner->enabled());
    Seconds(1.9);
    EXPECT_FALSE(Finished());
    EXPECT_FALSE(summary->object().activeSelf());
    // A right pop while waiting raises the score past the goal without a second end.
    Right(1);
    EXPECT_EQ(controller->score, 11);
    // The fill isn't held at the half circle: 0.5 * 11 / 10 is 0.55.
    EXPECT_FLOAT_EQ(Fill(), 0.55f);
    Seconds(0.2);
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(summary->object().activeSelf());
    EXPECT_TRUE(summary->isOpen());
    EXPECT_EQ(BalloonCount(), 0);
    Rearm();
    Seconds(3);
    EXPECT_FALSE(Finished());
}

TEST_F(Ending, AWrongThenARightPopWhileWaitingFinishesOnce) {
    Right(10);
    Seconds(0.5);
    Wrong();
    EXPECT_EQ(controller->score, 9);
    Right(1);
    EXPECT_EQ(controller->score, 10);
    // The wait is timed from the first time the score reached 10: 0.5 s, four frames of pops and
    // 1.5 s make about 2.07 s. Counted from the second time it would be only 1.5 s, too soon to
    // end. A second countdown would run out within the 3 s after Rearm.
    Seconds(1.5);
    ASSERT_TRUE(Finished());
    Rearm();
    Seconds(3);
    EXPECT_FALSE(Finished()) << "FinishLevel ran a second time";
}

TEST_F(Ending, TheSummaryShowsAWordOfTheTargetAndEveryBalloonGoes) {
    Place(NotTarget(), {2, 2});
    Place(NotTarget(), {-2, -2});
    // Called directly, without a score, so the two balloons placed above are still unpopped when
    // the level ends.
    controller->FinishLevel();
    Frames(1);
    EXPECT_EQ(BalloonCount(), 0);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_EQ(Find("Canvas/Word")->GetComponent<engine::Image>()->sprite.name, "letters-test/red-blue");
    // The expected text is the first letter of the example word without its vowel mark, not the
    // whole word.
    EXPECT_EQ(SummaryText().GetComponent<engine::ArabicText>()->text, "ب");
    // The summary says the letter as it opens.
    auto* voice = SummaryText().GetComponent<engine::AudioSource>();
    EXPECT_EQ(voice->clip.name, "tracing-letter");
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Warning), 0u);
}

TEST_F(BalloonsTest, ATargetWithoutWordsStillFinishes) {
    Options o;
    o.spawning = false;
    // This test uses BalloonsTest and not Touches, whose SetUp would already have loaded a scene
    // with words.
    o.words = false;
    Load(o);
    controller->FinishLevel();
    Frames(1);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(summary->isOpen());
    EXPECT_EQ(SummaryText().GetComponent<engine::ArabicText>()->text, "");
    // Only errors are ruled out here, so a warning about the missing words would be accepted.
    EXPECT_EQ(engine::Log::CountAtLeast(engine::LogLevel::Error), 0u);
}

}  // namespace
