// The app's own scenes driven by scripted taps, as a child (or a parent) would press them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "app/ShippedEngineTest.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/BackgroundMusic.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SpriteSwapper.h"
#include "game/letters/ParentGate.h"
#include "game/minigames/balloons/BalloonController.h"
#include "game/minigames/rope/LetterRounds.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/InputScript.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ShippedScene : public ShippedEngineTest {
protected:
    ShippedScene() : ShippedEngineTest("shipped") {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
    }
    // Screen pixels of an overlay element's centre.
    static Vec2 Centre(Object& o) {
        auto* rect = dynamic_cast<RectTransform*>(&o.transform());
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        const Vec3 c = (corners[0] + corners[2]) * 0.5f;
        return {c.x, c.y};
    }
    void Tap(Object& o) {
        engine->input().QueuePointer(Centre(o), true);
        engine->input().QueuePointer(Centre(o), false);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : Log::Entries())
            if (e.level == LogLevel::Error) out.push_back(e.message);
        return out;
    }
};

TEST_F(ShippedScene, GridReadsRightToLeftFromTheTopRight) {
    ASSERT_TRUE(engine->LoadSceneNow("Letters"));
    Frames(3);
    Object* grid = engine->Find("Canvas/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->transform().childCount(), 28);
    std::vector<Vec2> at;
    for (int i = 0; i < 28; ++i) at.push_back(Centre(grid->transform().GetChild(i)->object()));
    EXPECT_EQ(grid->transform().GetChild(0)->object().name, "ا-alif");
    for (int i = 1; i < 28; ++i) {
        if (i % 7 != 0) {
            EXPECT_LT(at[size_t(i)].x, at[size_t(i - 1)].x) << "item " << i << " is not left of the one before";
            EXPECT_FLOAT_EQ(at[size_t(i)].y, at[size_t(i - 1)].y);
        } else {
            EXPECT_LT(at[size_t(i)].y, at[size_t(i - 7)].y) << "row of item " << i << " is not below";
            EXPECT_FLOAT_EQ(at[size_t(i)].x, at[0].x);
        }
    }
    // At 1080p every item is a big target.
    auto* rect = dynamic_cast<RectTransform*>(&grid->transform().GetChild(0)->object().transform());
    Vec3 c[4];
    rect->GetWorldCorners(c);
    EXPECT_GE((c[2].x - c[0].x) * 1080.0f / 720.0f, 120.0f);
    EXPECT_TRUE(Errors().empty());
}

// The celebration popup's buttons, pressed the way a finger does, once the robot finished ب.
struct PopupCase {
    const char* button;
    int letterAfter;  // the current letter index once the press is answered
    const char* sceneAfter;
    int taps;  // 50 ms apart
};

class CelebrationPopup : public ShippedScene, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(CelebrationPopup, ButtonDoesWhatItShows) {
    const PopupCase& c = GetParam();
    game::ShapesManager::Shape::selectedShapeID = 1;
    ASSERT_TRUE(engine->LoadSceneNow("Game"));
    Object* back = engine->Find("Canvas/BackButton");  // found while it is active
    ASSERT_NE(back, nullptr);
    game::RobotChild robot(*engine);
    for (int f = 0; f < 3600 && !game::RobotChild::CelebrationOpen(); ++f) {
        robot.Step(1.0f / 60);
        engine->Frame(1.0 / 60);
    }
    ASSERT_TRUE(game::RobotChild::CelebrationOpen());
    Frames(30);
    auto* opener = engine->Find("Game Controller")->GetComponent<PopupOpener>();
    Object* popup = opener->lastPopup();
    ASSERT_NE(popup, nullptr);
    Transform* button = popup->transform().Find(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_FALSE(back->activeSelf()) << "the back button hides while celebrating";
    for (int i = 0; i < c.taps; ++i) {
        engine->input().QueuePointer(Centre(button->object()), true);
        Frames(1);
        engine->input().QueuePointer(Centre(button->object()), false);
        Frames(2);
    }
    Frames(90);
    EXPECT_EQ(engine->activeSceneName(), c.sceneAfter);
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, c.letterAfter);
    if (std::string(c.sceneAfter) == "Game") {
        EXPECT_EQ(opener->lastPopup(), nullptr) << "the popup closes";
        EXPECT_TRUE(back->activeSelf());
        auto* controller = game::ABCGameManager::instance.Get();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->shape.Get(), nullptr);
        EXPECT_FALSE(controller->shape->completed) << "a fresh letter to trace";
    }
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, CelebrationPopup,
                         ::testing::Values(PopupCase{"NextButton", 2, "Game", 1},
                                           PopupCase{"RepeatButton", 1, "Game", 1},
                                           PopupCase{"BackButton", 1, "LetterWords", 1},
                                           // A second tap 50 ms later, while the popup shrinks away.
                                           PopupCase{"NextButton", 2, "Game", 2}),
                         [](const auto& info) {
                             return std::string(info.param.button) + (info.param.taps > 1 ? "Twice" : "");
                         });

// Taps outside tracing are answered: a main-menu picture rocks and makes a sound, the big letter
// on the words screen says its name.
TEST_F(ShippedScene, PicturesAndTheBigLetterAnswerATap) {
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Frames(3);
    Object* lion = engine->Find("Canvas/Picture1");
    ASSERT_TRUE(lion);
    auto* mixer = GetAudioMixer(*engine);
    mixer->ClearStartedSounds();
    engine->input().QueuePointer(Centre(*lion), true);
    Frames(1);
    engine->input().QueuePointer(Centre(*lion), false);
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        widest = std::max(widest, std::fabs(lion->transform().localRotation));
    }
    EXPECT_GT(widest, 5.0f) << "the picture rocks";
    Frames(40);
    EXPECT_EQ(lion->transform().localRotation, 0.0f) << "and settles back";
    auto played = [&](const std::string& clip) {
        for (const SoundStart& st : mixer->startedSounds())
            if (st.clip == clip) return true;
        return false;
    };
    EXPECT_TRUE(played("sfx/bubble"));

    game::ShapesManager::Shape::selectedShapeID = 4;
    ASSERT_TRUE(engine->LoadSceneNow("LetterWords"));
    Frames(600);  // past the opening show
    mixer->ClearStartedSounds();
    Object* card = engine->Find("Canvas/LetterShape/Card");
    ASSERT_TRUE(card);
    engine->input().QueuePointer(Centre(*card), true);
    Frames(1);
    engine->input().QueuePointer(Centre(*card), false);
    Frames(2);
    EXPECT_TRUE(played("letters/jeem")) << "the big letter says its name";
    EXPECT_TRUE(Errors().empty());
}

// When the words have been shown, every card is back at its own size: tops and gaps line up.
TEST_F(ShippedScene, WordCardsSettleAtTheirOwnSizeWhenTheirPulseStops) {
    for (int letter : {1, 4, 20}) {
        game::ShapesManager::Shape::selectedShapeID = letter;
        ASSERT_TRUE(engine->LoadSceneNow("LetterWords"));
        Object* next = nullptr;
        for (int f = 0; f < 60 * 40 && !(next && next->activeInHierarchy()); ++f) {
            Frames(1);
            next = engine->Find("Canvas/NextButton");
        }
        ASSERT_TRUE(next && next->activeInHierarchy()) << "letter " << letter;
        Object* grid = engine->Find("Canvas/Grid");
        ASSERT_GE(grid->transform().childCount(), 3);
        for (int i = 0; i < grid->transform().childCount(); ++i) {
            const Vec3 scale = grid->transform().GetChild(i)->localScale;
            EXPECT_EQ(scale, Vec3(1, 1, 1)) << "letter " << letter << " card " << i;
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// Escape, a phone's back button, goes one screen up; on the main menu it only shuts what is open.
TEST(BackKey, EscapeGoesOneScreenUpAndOnTheMainMenuHarmsNothing) {
    struct Case {
        const char* scene;
        const char* sceneAfter;
        const char* open;  // a call before the key, "" for none
    };
    const Case cases[] = {
        {"Letters", "Main", ""},
        {"LetterWords", "Letters", ""},
        {"Game", "LetterWords", ""},
        {"Rope", "Classroom", ""},  // a game's back button carries the key itself
        {"Classroom", "Main", ""},
        {"Main", "Main", ""},
        {"Main", "Main", "Canvas/ParentCorner:Darkroom.Toggle"},
        {"Main", "Main", "Canvas/ParentButton:ParentGateOpener.Open"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        Log::SetEcho(false);
        const fs::path dir = fs::temp_directory_path() / ("quillary-back-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        app::RunOptions o;
        o.headless = true;
        o.scene = c.scene;
        o.prefsFile = (dir / "prefs.db").string();
        o.prefs = {"tracing_mode=1"};
        o.dumpFile = (dir / "dump.json").string();
        o.failOnError = true;
        std::string error;
        std::vector<app::ScriptStep> steps;
        ASSERT_TRUE(app::ParseInputScript(R"([{"frame": 40, "key": "escape"}])", "back.json", steps, error)) << error;
        o.steps = steps;
        if (*c.open) {
            app::ScriptStep call;
            ASSERT_TRUE(app::ParseCallOption("10@" + std::string(c.open), call, error)) << error;
            o.steps.insert(o.steps.begin(), call);
        }
        o.frames = 150;
        const std::string what = std::string(c.scene) + (*c.open ? std::string(" with ") + c.open : "");
        ASSERT_EQ(app::RunHeadless(o), 0) << what;
        std::ifstream in(o.dumpFile);
        const auto doc = nlohmann::json::parse(in);
        EXPECT_EQ(doc["activeScene"], c.sceneAfter) << what;
        bool popupOrPanel = false;
        for (const auto& obj : doc["objects"]) {
            const std::string path = obj["path"];
            if (obj["active"] == true && (path == "Canvas/ParentCorner" || path == "Canvas/ParentGate"))
                popupOrPanel = true;
        }
        EXPECT_FALSE(popupOrPanel) << what << ": what was open is shut";
        {
            Prefs p(o.prefsFile);
            EXPECT_TRUE(p.HasKey("tracing_mode")) << what << ": nothing is wiped";
        }
        fs::remove_all(dir);
    }
}

// Every screen with buttons, and how long it runs before its buttons are measured (the words
// screen opens with a show).
struct ScreenWait {
    const char* scene;
    int frames;
};
constexpr ScreenWait kButtonScreens[] = {
    {"Main", 600},        {"Letters", 600}, {"LetterWords", 600}, {"Game", 600},   {"Classroom", 60}, {"Balloons", 60},
    {"PuzzleLevels", 60}, {"Puzzle", 60},   {"Sorting", 60},      {"Tanween", 60}, {"Rope", 60},      {"Snake", 60},
};

// An overlay button's shorter side in screen pixels, and whether its layout scales it on
// purpose when the screen turns upright (an OrientationLayout with a scale on it or above it).
struct ButtonSide {
    float px;
    bool rescaledUpright;
};

bool OnWorldCanvas(const Object& o) {
    for (const Object* p = &o; p; p = p->parentObject())
        if (auto* c = p->GetComponent<Canvas>(); c && c->renderMode == RenderMode::WorldSpace) return true;
    return false;
}

bool RescaledUpright(const Object& o) {
    for (const Object* p = &o; p; p = p->parentObject())
        if (auto* l = p->GetComponent<OrientationLayout>(); l && l->scale > 0) return true;
    return false;
}

// Every active overlay button of each screen at one screen size, keyed by screen and button
// path (the smallest where several share a path).
std::map<std::string, ButtonSide> ButtonSides(int width, int height) {
    const std::string prefsFile = ScratchPrefsPath("targets");
    auto owned = MakeShippedEngine(prefsFile, width, height);
    Engine& engine = *owned;
    std::map<std::string, ButtonSide> sides;
    for (const ScreenWait& screen : kButtonScreens) {
        game::ShapesManager::Shape::selectedShapeID = 4;
        EXPECT_TRUE(engine.LoadSceneNow(screen.scene)) << screen.scene;
        for (int i = 0; i < screen.frames; ++i) engine.Frame(1.0 / 60);
        for (Button* b : engine.FindObjectsOfType<Button>()) {
            auto* rect = dynamic_cast<RectTransform*>(&b->transform());
            // A world-space canvas's button is sized in world units, with the play area.
            if (!rect || !b->object().activeInHierarchy() || OnWorldCanvas(b->object())) continue;
            Vec3 c[4];
            rect->GetWorldCorners(c);
            const float px = std::min(std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y));
            const std::string key = std::string(screen.scene) + ": " + b->object().Path();
            auto [it, fresh] = sides.emplace(key, ButtonSide{px, RescaledUpright(b->object())});
            if (!fresh) it->second.px = std::min(it->second.px, px);
        }
    }
    RemovePrefsFile(prefsFile);
    return sides;
}

// Big touch targets on every screen shape: no button under 96 px on a 1920x1080 screen, and on
// others no smaller a share of the screen's short side; upright screens re-flow to keep it.
TEST(TouchTargets, EveryButtonIsAtLeast96PxAt1080pAndAsLargeElsewhere) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1920, 1080}, Size{1280, 720}, Size{800, 1280}, Size{720, 1280}}) {
        const float least = 96.0f * static_cast<float>(std::min(size.w, size.h)) / 1080.0f;
        const std::map<std::string, ButtonSide> sides = ButtonSides(size.w, size.h);
        for (const ScreenWait& screen : kButtonScreens) {
            const std::string prefix = std::string(screen.scene) + ": ";
            int seen = 0;
            for (const auto& [key, side] : sides)
                if (key.rfind(prefix, 0) == 0) {
                    ++seen;
                    EXPECT_GE(side.px, least - 0.5f)
                        << key << " at " << size.w << "x" << size.h << " is " << side.px << " px";
                }
            EXPECT_GE(seen, 2) << screen.scene;
        }
    }
}

// A phone turned upright keeps its buttons at the size they had on its side: the canvas turns
// its reference area rather than shrinking everything to fit the narrow width.
TEST(TouchTargets, ButtonsKeepTheirSizeWhenThePhoneIsTurnedUpright) {
    const std::map<std::string, ButtonSide> side = ButtonSides(1280, 800), upright = ButtonSides(800, 1280);
    int compared = 0;
    for (const auto& [key, b] : side) {
        auto it = upright.find(key);
        // Laid out on one side only (a page of the grid), or made smaller upright on purpose.
        if (it == upright.end() || b.rescaledUpright) continue;
        ++compared;
        EXPECT_GE(it->second.px, 0.9f * b.px)
            << key << ": " << b.px << " px on its side, " << it->second.px << " upright";
    }
    EXPECT_GT(compared, 30);
}

// The rope game's hooks hang from its beam on any screen: upright, where they hang lower to
// clear the buttons, the beam comes down with them instead of staying at the top.
TEST(RopeLayout, TheBeamStaysJustAboveTheHooksOnEitherSide) {
    struct Case {
        int w, h;
        bool hooksLowered;
    };
    for (Case c : {Case{1280, 720, false}, Case{800, 1280, true}}) {
        const std::string prefsFile = ScratchPrefsPath("rope");
        auto owned = MakeShippedEngine(prefsFile, c.w, c.h);
        Engine& engine = *owned;
        ASSERT_TRUE(engine.LoadSceneNow("Rope"));
        for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
        auto* rounds = engine.FindObjectOfType<game::CutTheRope::LetterRounds>();
        Object* beam = engine.Find("Beam");
        ASSERT_TRUE(rounds && beam && !rounds->rigs.empty());
        const float hookY = rounds->rigs.front()->transform().position().y;
        EXPECT_EQ(hookY < rounds->hookHeight - 0.01f, c.hooksLowered) << c.w << "x" << c.h;
        EXPECT_NEAR(beam->transform().position().y - hookY, 4.55f - rounds->hookHeight, 1e-3f) << c.w << "x" << c.h;
        for (const auto& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
        RemovePrefsFile(prefsFile);
    }
}

// A balloon a child can pop never lies under an overlay button (back, home) in the top band, on
// either screen shape: it fades and goes before its touch circle reaches the buttons' band.
TEST(BalloonsLayout, NoBalloonThatCanBePoppedEverLiesUnderAButton) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 1280}}) {
        const std::string prefsFile = ScratchPrefsPath("balloons");
        auto owned = MakeShippedEngine(prefsFile, w, h);
        Engine& engine = *owned;
        ASSERT_TRUE(engine.LoadSceneNow("Balloons"));
        const Camera* camera = nullptr;
        std::vector<RectTransform*> buttons;
        int overlaps = 0, faded = 0, gone = 0;
        std::set<const game::BalloonController*> seen;
        // Twenty seconds of rising with nobody tapping: a dozen balloons or more reach the top.
        for (int frame = 0; frame < 1200; ++frame) {
            engine.Frame(1.0 / 60);
            if (!camera) {
                camera = Camera::main();
                for (Button* b : engine.FindObjectsOfType<Button>())
                    if (b->object().Path().rfind("Canvas/", 0) == 0 && !OnWorldCanvas(b->object()))
                        buttons.push_back(dynamic_cast<RectTransform*>(&b->transform()));
            }
            std::set<const game::BalloonController*> live;
            for (auto* b : engine.FindObjectsOfType<game::BalloonController>()) {
                live.insert(b);
                auto* circle = b->object().GetComponent<CircleCollider2D>();
                if (b->popped || !circle) continue;
                const Vec3 centre = camera->WorldToScreenPoint(b->transform().position());
                const float r =
                    camera->WorldToScreenPoint(b->transform().position() + Vec3(circle->radius, 0, 0)).x - centre.x;
                if (b->balloon->color.a < 1) ++faded;
                for (RectTransform* button : buttons) {
                    if (!button->object().activeInHierarchy()) continue;
                    Vec3 c[4];
                    button->GetWorldCorners(c);
                    // The circle's nearest point to the button's rectangle lies inside it.
                    const float nx = std::clamp(centre.x, c[0].x, c[2].x), ny = std::clamp(centre.y, c[0].y, c[2].y);
                    if (std::hypot(nx - centre.x, ny - centre.y) < r) {
                        ++overlaps;
                        ADD_FAILURE() << w << "x" << h << ": a balloon at " << centre.x << "," << centre.y
                                      << " lies under " << button->object().Path();
                    }
                }
            }
            for (const auto* b : seen) gone += live.count(b) == 0;
            seen = std::move(live);
            if (overlaps > 3) break;
        }
        EXPECT_GE(buttons.size(), 2u) << w << "x" << h << ": back and home";
        EXPECT_GT(faded, 0) << w << "x" << h << ": no balloon came near the top";
        EXPECT_GE(gone, 5) << w << "x" << h << ": balloons went out of reach";
        for (const auto& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
        RemovePrefsFile(prefsFile);
    }
}

// A scene-changing button acts once during its fade: a second tap 50 ms later, on it or on
// another letter, neither starts another change nor picks another letter.
TEST_F(ShippedScene, ADoubleTapOnTheGridPicksTheFirstLetterOnly) {
    ASSERT_TRUE(engine->LoadSceneNow("Letters"));
    Frames(3);
    Object* grid = engine->Find("Canvas/Grid");
    ASSERT_TRUE(grid && grid->transform().childCount() == 28);
    Object& first = grid->transform().GetChild(2)->object();
    Object& second = grid->transform().GetChild(9)->object();
    for (Object* o : {&first, &second}) {
        engine->input().QueuePointer(Centre(*o), true);
        Frames(1);
        engine->input().QueuePointer(Centre(*o), false);
        Frames(2);
    }
    Frames(90);
    EXPECT_EQ(engine->activeSceneName(), "LetterWords");
    EXPECT_EQ(game::ShapesManager::Shape::selectedShapeID, 2);
    EXPECT_TRUE(Errors().empty());
}

// The parent corner on the main menu: a child tapping the padlock meets the gate; a grown-up
// gets through it, asks for the reset, confirms, and sees it done with the switches as new.
TEST_F(ShippedScene, ResetAllProgressSitsBehindTheGateAndAConfirmation) {
    {
        Prefs p(prefs.string());
        p.SetInt("tracing_mode", 1);
        p.SetInt("music_on", 0);
        p.Save();
    }
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Frames(3);
    Object* padlock = engine->Find("Canvas/ParentButton");
    ASSERT_TRUE(padlock);
    auto* opener = padlock->GetComponent<game::ParentGateOpener>();
    auto press = [&](Object& o, int frames) {
        engine->input().QueuePointer(Centre(o), true);
        Frames(frames);
        engine->input().QueuePointer(Centre(o), false);
        Frames(1);
    };
    // A child's taps on the padlock and on the gate's button open nothing behind it.
    for (int i = 0; i < 6; ++i) {
        press(*padlock, 2);
        Frames(20);
        if (game::ParentGate* gate = opener->gate()) press(gate->holdButton->object(), 10);
    }
    Object* canvas = engine->Find("Canvas");
    Object& corner = canvas->transform().Find("ParentCorner")->object();
    EXPECT_FALSE(corner.activeSelf());

    if (!opener->gate()) press(*padlock, 2);
    Frames(20);
    game::ParentGate* gate = opener->gate();
    ASSERT_TRUE(gate);
    press(gate->holdButton->object(), 185);
    ASSERT_EQ(gate->stage(), game::ParentGate::Stage::Question);
    int right = 0;
    while (gate->digitAt(right) != gate->target()) ++right;
    press(gate->digitLabels[size_t(right)]->object(), 2);
    Frames(30);
    ASSERT_TRUE(corner.activeSelf());
    press(corner.transform().Find("Card/ResetButton")->object(), 2);
    Object& confirm = canvas->transform().Find("ResetConfirm")->object();
    ASSERT_TRUE(confirm.activeSelf());
    Frames(5);
    {
        Prefs p(prefs.string());
        EXPECT_TRUE(p.HasKey("tracing_mode")) << "nothing wiped before the confirmation";
    }
    press(confirm.transform().Find("Card/YesButton")->object(), 2);
    Object& done = canvas->transform().Find("ResetDone")->object();
    EXPECT_TRUE(done.activeSelf()) << "a short message says it is done";
    EXPECT_FALSE(confirm.activeSelf());
    {
        Prefs p(prefs.string());
        EXPECT_FALSE(p.HasKey("tracing_mode"));
        EXPECT_EQ(p.GetInt("music_on", -1), 1);
    }
    auto* icon = canvas->transform().Find("MusicButton/Icon")->object().GetComponent<SpriteSwapper>();
    EXPECT_TRUE(icon->isSwapped()) << "the music button shows music on";
    auto* music = engine->Find("BackgroundMusic")->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(music->volume, engine->Find("BackgroundMusic")->GetComponent<BackgroundMusic>()->onVolume());
    EXPECT_GT(music->volume, 0.0f);
    Frames(200);
    EXPECT_FALSE(done.activeSelf()) << "the message goes away by itself";
    EXPECT_TRUE(Errors().empty());
}

// The robot child goes menu -> grid -> words -> tracing and back to the grid for the next letter.
TEST(AutoPlay, EndsOnTheLastLettersPopupInTheTracingScene) {
    Log::Clear();
    Log::SetEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("quillary-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.autoplay = true;
    o.letters = 2;
    o.prefsFile = (dir / "prefs.db").string();
    o.dumpFile = (dir / "dump.json").string();
    o.failOnError = true;
    ASSERT_EQ(app::RunHeadless(o), 0);
    std::ifstream in(o.dumpFile);
    const auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["activeScene"], "Game");
    EXPECT_EQ(doc["statics"]["ShapesManager.Shape.selectedShapeID"], 1);
    bool popupOpen = false;
    for (const auto& obj : doc["objects"])
        for (const auto& c : obj["components"])
            if (c["type"] == "Popup" && obj["active"] == true) popupOpen = true;
    EXPECT_TRUE(popupOpen);
    fs::remove_all(dir);
}

}  // namespace
