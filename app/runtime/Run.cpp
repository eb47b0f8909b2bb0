/*
 * Drives one run of the app from its options to its exit code. Prepare builds the engine and the
 * sorted script, LoadFirstScene opens the scene, Start picks the player and the frame limit, Step
 * is called until it returns false, and Finish writes the outputs. That order matters: the later
 * calls use the engine Prepare made, and the autoplay robot reads the active scene's name when it
 * is built. Each frame takes its input from the script first and then from the player, if there is
 * one, before the engine advances.
 */
#include "runtime/Run.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/AutoPlay.h"

namespace app {

namespace {

// A robot run without --frames gets a minute of play per letter.
constexpr int kFramesPerLetter = 3600;
// After the robot finishes, the popup it waited for finishes its opening pop, so a screenshot
// shows it whole.
constexpr int kClosingFrames = 30;

// Traces one letter or word in the scene that is open, without any walking through menus.
class TracingPlayer final : public RunPlayer {
public:
    TracingPlayer(engine::Engine& engine, game::RobotChild::Mode mode, bool word) : robot_(engine, mode), word_(word) {}
    void Step(float dt) override { robot_.Step(dt); }
    // Done once the child has seen the reward: the popup open and its stars (or the word's
    // picture) landed.
    bool finished() const override {
        if (!game::RobotChild::CelebrationOpen()) return false;
        game::ABCGameManager* game = game::ABCGameManager::instance.Get();
        game::LetterComplete* celebration = game ? game->letterComplete.Get() : nullptr;
        // In a word run the letter's own celebration does not count: the popup must be the one
        // marked as a word.
        if (word_ && !(celebration && celebration->word)) return false;
        // With no celebration object to ask, the open popup alone ends the run.
        return !celebration || celebration->rewardShown;
    }
    std::string Unfinished(int frames) const override {
        return std::string("--autotrace: the ") + (word_ ? "word" : "letter") + " was not finished after " +
               std::to_string(frames) + " frames";
    }
    int DefaultFrames() const override { return kFramesPerLetter; }

private:
    game::RobotChild robot_;
    bool word_;
};

// Wraps AutoPlayer for the run loop. It keeps its own copy of the counts because the time limit
// and the error text need them.
class AppPlayer final : public RunPlayer {
public:
    AppPlayer(engine::Engine& engine, int letters, bool games, int rounds)
        : player_(engine, letters, games, rounds), letters_(letters), games_(games), rounds_(rounds) {}
    void Step(float dt) override { player_.Step(dt); }
    bool finished() const override { return player_.finished(); }
    bool endless() const override { return player_.endless(); }
    std::string Unfinished(int frames) const override {
        if (player_.lone())
            return "--autoplay: the game was not over after " + std::to_string(frames) + " frames, waiting for " +
                   player_.waitingFor();
        if (games_)
            return "--autoplay --games: " + std::to_string(player_.gamesDone()) + " games played after " +
                   std::to_string(frames) + " frames, waiting for " + player_.waitingFor();
        return "--autoplay: " + std::to_string(player_.lettersDone()) + " of " + std::to_string(letters_) +
               " letters done after " + std::to_string(frames) + " frames, waiting for " + player_.waitingFor();
    }
    // The tour: two minutes for each game that has a player, and one for the way. A game played
    // alone gets its two minutes too (ten target balloons at one in five take about 50 s, give or
    // take 15).
    int DefaultFrames() const override {
        // A lone game gets 2 * 3600 = 7200 frames. For a tour with 3 playable scenes and 2 rounds
        // the sum is 2 * 3600 * (1 + 2 * 3) = 50400, and 5 letters get 18000.
        if (player_.lone()) return 2 * kFramesPerLetter;
        return games_ ? rounds_ * kFramesPerLetter * (1 + 2 * static_cast<int>(game::ScenePlayers::Scenes().size()))
                      : kFramesPerLetter * letters_;
    }

private:
    AutoPlayer player_;
    int letters_;
    bool games_;
    int rounds_;
};

// Stores "key=value" options before the first scene loads, so that scene can already read them.
// The split is at the first '=', which lets a value contain more of them.
void ApplyPrefs(engine::Engine& engine, const std::vector<std::string>& prefs) {
    auto* store = engine.GetService<engine::Prefs>();
    if (!store || prefs.empty()) return;
    for (auto& p : prefs) {
        size_t eq = p.find('=');
        std::string key = p.substr(0, eq), value = p.substr(eq + 1);
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        // The type follows from the text: strtol must consume the whole value and the number must
        // fit 32 bits. "5" and "-3" are stored as ints, while "5x", "1.5" and an empty value are
        // stored as strings.
        if (!value.empty() && end && *end == 0 && n >= INT32_MIN && n <= INT32_MAX)
            store->SetInt(key, static_cast<int>(n));
        else
            store->SetString(key, value);
    }
    store->Save();
}

// A path that cannot be opened leaves the stream in a failed state, so the write does nothing and
// the result is false.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

// Autotrace wins when both robots are asked for. A null result is valid: the run is then driven by
// the script and the frame limit alone.
std::unique_ptr<RunPlayer> MakeRunPlayer(engine::Engine& engine, const RunOptions& options) {
    if (!options.autotrace.empty()) {
        game::RobotChild::Mode mode = game::RobotChild::Mode::Good;
        game::RobotChild::ParseMode(options.autotrace, mode);
        return std::make_unique<TracingPlayer>(engine, mode, options.word);
    }
    if (options.autoplay) return std::make_unique<AppPlayer>(engine, options.letters, options.games, options.rounds);
    return nullptr;
}

// A failed dump does not keep the log from being written; either failure makes the result false,
// which Finish turns into exit code 1.
bool WriteRunOutputs(engine::Engine& engine, const RunOptions& options) {
    bool ok = true;
    if (!options.dumpFile.empty() && !WriteText(options.dumpFile, engine.DumpJson())) {
        std::fprintf(stderr, "quillary: cannot write the dump to '%s'\n", options.dumpFile.c_str());
        ok = false;
    }
    if (!options.logFile.empty()) {
        std::string text;
        for (auto& e : engine::Log::Entries())
            text += std::to_string(e.frame) + " [" + engine::ToString(e.level) + "] " + e.message + "\n";
        if (!WriteText(options.logFile, text)) {
            std::fprintf(stderr, "quillary: cannot write the log to '%s'\n", options.logFile.c_str());
            ok = false;
        }
    }
    return ok;
}

Run::Run(const RunOptions& options, std::function<void(engine::Engine&)> extraSetUp)
    : options_(options), extraSetUp_(std::move(extraSetUp)) {}

Run::~Run() = default;

// Returns -1 to go on, or 2 as the exit code when an option cannot be used. Steps from the command
// line are put in first, and those of the script file are appended after them.
int Run::Prepare() {
    steps_ = options_.steps;
    if (!options_.inputFile.empty()) {
        std::ifstream in(options_.inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "quillary: input script '%s' cannot be read\n", options_.inputFile.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        if (!ParseInputScript(ss.str(), options_.inputFile, steps_, error)) {
            std::fprintf(stderr, "quillary: %s\n", error.c_str());
            return 2;
        }
    }
    // Step walks this list with a single index, so it must be in frame order. The sort is stable
    // because order within a frame matters: a down and an up both at frame 5 must stay in that
    // order, and command-line steps come before the file's.
    std::stable_sort(steps_.begin(), steps_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });

    engine::EngineConfig config;
    config.contentRoots = options_.contentRoots.empty() ? DefaultContentRoots() : options_.contentRoots;
    config.screenWidth = options_.width;  // a window's own size is set once it is open
    config.screenHeight = options_.height;
    config.randomSeed = SessionSeed(options_);
    engine_ = std::make_unique<engine::Engine>(config);
    SetUpEngine(*engine_, options_);
    if (extraSetUp_) extraSetUp_(*engine_);
    // The scene is looked up after both set-up calls, when the engine has been given everything
    // they add.
    if (!engine_->HasScene(options_.scene)) {
        std::fprintf(stderr, "quillary: unknown scene '%s' (no scenes/%s.json in the content folders)\n",
                     options_.scene.c_str(), options_.scene.c_str());
        return 2;
    }
    ApplyPrefs(*engine_, options_.prefs);
    // Letter 0 is a real choice, so a negative number stands for no letter given. The selection is
    // static and is set before the scene loads.
    if (options_.letter >= 0) game::ShapesManager::Shape::selectedShapeID = options_.letter;
    return -1;
}

// An exception while loading becomes a logged error and false, so the caller has one kind of
// failure to handle.
bool Run::LoadFirstScene() {
    try {
        return engine_->LoadSceneNow(options_.scene);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("loading the first scene: ") + e.what());
        return false;
    }
}

// Only the running scene knows its catalogue (it is named current at the first frame's start): a
// letter outside it would run an empty scene, so it is refused like any other bad option.
bool Run::LetterOutsideCatalogue() const {
    if (options_.letter < 0) return false;
    const auto* catalogue = game::ShapesManager::TryGetCurrentShapesManager();
    // With 26 shapes letter 25 passes and letter 26 is refused. A scene without a catalogue
    // accepts any letter, as there is nothing to check it against.
    if (!catalogue || options_.letter < static_cast<int>(catalogue->shapes.size())) return false;
    std::fprintf(stderr, "quillary: --letter %d: the catalogue '%s' has letters 0 to %d\n", options_.letter,
                 catalogue->object().name.c_str(), static_cast<int>(catalogue->shapes.size()) - 1);
    return true;
}

// Switches the tracing scene from its letter to the letter's word. False makes Step refuse the
// run, and the first two causes are also explained on stderr.
bool Run::StartWord() {
    game::ABCGameManager* game = game::ABCGameManager::instance.Get();
    if (!game) {
        std::fprintf(stderr, "quillary: --word: the scene '%s' has no tracing game (try --scene Game)\n",
                     options_.scene.c_str());
        return false;
    }
    if (!game::ABCGameManager::CurrentShortWord()) {
        const int id = game::ShapesManager::Shape::selectedShapeID;
        const auto* catalogue = game::ShapesManager::TryGetCurrentShapesManager();
        // The letter is looked up just for the message, so an id outside the catalogue or a
        // missing prefab prints "?" instead of being dereferenced.
        const engine::Object* letter = catalogue && id >= 0 && id < static_cast<int>(catalogue->shapes.size())
                                           ? catalogue->shapes[static_cast<size_t>(id)].prefab.Get()
                                           : nullptr;
        std::fprintf(stderr, "quillary: --word: letter %d '%s' has no word of two or three letters to trace\n", id,
                     letter ? letter->name.c_str() : "?");
        return false;
    }
    return game->BuildWord();
}

// An explicit frame count comes first, then the player's own estimate. The player has to be made
// before the limit, since its estimate can depend on the scene it was started in.
int Run::Start() {
    player_ = MakeRunPlayer(*engine_, options_);
    if (options_.framesGiven)
        frameLimit_ = options_.frames;
    else if (player_)
        frameLimit_ = player_->DefaultFrames();
    else
        frameLimit_ = options_.headless ? options_.frames : INT_MAX;  // a window stays until it is closed
    return -1;
}

bool Run::Step(double dt, double realDt) {
    // The closing frames run without script steps or player input and do not advance frame_. This
    // test stands before the frame limit, so a player that finishes on the last allowed frame
    // still gets all 30.
    if (finished_) {
        if (closingFrames_ >= kClosingFrames) return false;
        ++closingFrames_;
        engine_->Frame(dt, realDt);
        return true;
    }
    // Steps due at frame N are applied once N frames have run, so frame 0 comes before the first.
    // The loop takes every step that is due, and the queued input must be in place before Frame is
    // called.
    if (frame_ >= frameLimit_) return false;
    while (nextStep_ < steps_.size() && steps_[nextStep_].frame <= frame_) ApplyStep(steps_[nextStep_++]);
    if (player_) player_->Step(static_cast<float>(dt));
    engine_->Frame(dt, realDt);
    ++frame_;
    if (engine_->activeSceneName() != shownScene_) {
        shownScene_ = engine_->activeSceneName();
#if defined(__GLIBC__)
        malloc_trim(0);  // what the last scene freed goes back to the system, headless or not
#endif
    }
    // Checked once, after the first frame, when the scene can name its catalogue. The letter is
    // tested before the word so that StartWord works with a letter the catalogue has.
    if (frame_ == 1 && (LetterOutsideCatalogue() || (options_.word && !StartWord()))) {
        refused_ = true;
        return false;
    }
    // Without a player this stays false, and the run ends by its frame limit or from outside.
    finished_ = player_ && player_->finished();
    return true;
}

// A refused run ends here with 2, before anything is saved or written. Otherwise the result is 0
// or 1, and a failure at one output does not stop the later ones.
int Run::Finish() {
    if (refused_) return 2;
    // A game with no end is expected to reach the frame limit, so it does not count as unfinished.
    const bool unfinished = player_ && !finished_ && !player_->endless();
    if (unfinished) engine::Log::Error(player_->Unfinished(frame_));
    // Steps due right after the last frame (a call before the dump) still run.
    while (!finished_ && nextStep_ < steps_.size() && steps_[nextStep_].frame <= frame_) ApplyStep(steps_[nextStep_++]);

    int code = 0;
    // Preferences, screenshot, dump and log follow in this order, so errors logged by the late
    // steps or the missing renderer are in the log file too.
    if (auto* prefs = engine_->GetService<engine::Prefs>()) prefs->Save();
    if (!options_.screenshotFile.empty()) {
        auto* shot = engine_->GetService<engine::ScreenshotService>();
        if (!shot || !shot->save) {
            engine::Log::Error("--screenshot: this build has no renderer");
            code = 1;
        } else if (!shot->save(options_.screenshotFile)) {
            code = 1;
        }
    }
    if (!WriteRunOutputs(*engine_, options_)) code = 1;
    // Counting comes last so that errors logged during Finish itself also fail the run.
    if (options_.failOnError && engine::Log::CountAtLeast(engine::LogLevel::Error) > 0 && code == 0) code = 1;
    if (unfinished && code == 0) code = 1;
    return code;
}

// A step that cannot be applied logs an error and is dropped. The caller has already moved on to
// the next one, so the run continues, and failOnError decides whether it counts.
void Run::ApplyStep(const ScriptStep& s) {
    engine::Engine& engine = *engine_;
    using K = ScriptStep::Kind;
    switch (s.kind) {
        case K::Down:
        case K::Move:
        case K::Up: {
            engine::Vec2 p = s.position;
            // World units go through the camera's mapping. Other positions are scaled from 1920 by
            // 1080, so x = 960 on a screen 1280 wide becomes 640.
            if (s.world) {
                auto* mapper = engine.GetService<engine::PointerMapping>();
                if (!mapper || !mapper->worldToScreen) {
                    engine::Log::Error("input script: world coordinates need a camera in the scene");
                    return;
                }
                p = mapper->worldToScreen({p.x, p.y, 0});
            } else {
                // Reference-resolution pixels, scaled to the screen the run has now.
                p = {p.x * static_cast<float>(engine.screenWidth()) / 1920.0f,
                     p.y * static_cast<float>(engine.screenHeight()) / 1080.0f};
            }
            if (s.kind == K::Move)
                engine.input().QueueMove(p);
            else
                engine.input().QueuePointer(p, s.kind == K::Down);
            break;
        }
        case K::Call:
        case K::Set: {
            std::string member, error;
            // Splits "ObjectPath:Type.member" into the live component and the bare member name.
            // This happens when the step is due, so the object may belong to a scene loaded during
            // the run.
            engine::Component* c = engine.ResolveMember(s.member, member, error);
            if (!c) {
                engine::Log::Error("input script: " + error);
                return;
            }
            bool ok = s.kind == K::Call ? engine.CallMethod(*c, member, s.arg, &error)
                                        : engine.SetField(*c, member, s.valueJson, &error);
            if (!ok) engine::Log::Error("input script: " + s.member + ": " + error);
            break;
        }
        case K::Load:
            engine.LoadScene(s.scene);
            break;
        case K::Key:
            // "tap" is neither "up" nor "down", so it passes both tests and queues a press
            // followed by a release. "down" queues just the press and "up" just the release, which
            // lets a script hold the key.
            if (s.valueJson != "up") engine.input().QueueKey(engine::KeyCode::Escape, true);
            if (s.valueJson != "down") engine.input().QueueKey(engine::KeyCode::Escape, false);
            break;
    }
}

}  // namespace app
