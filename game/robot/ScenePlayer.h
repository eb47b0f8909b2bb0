#pragma once
// The robot child's players, one per game scene: each plays its game the way a child would,
// through the same pointer input (taps and drags on the screen), never by calling the game's
// operations. `quillary --headless --scene X --autoplay` plays scene X with its player until
// the player is finished (its summary popup is open), and `--autoplay --games` from "Main"
// plays every game scene that has one, from the classroom.
//
// Teaching the robot child a game, for scene "X":
//  1. Write game/minigames/<game>/XPlayer.{h,cpp}: a class derived from ScenePlayer. Either
//     override Plan(), called on frames when no gesture is under way, and queue gestures there
//     (QueueTap, QueueDrag, QueueWait, TapButton), or override Step() and queue pointer
//     events yourself. Look at the live scene (engine().Find, components' fields) to decide
//     the next move; make a wrong move or two where the game has wrong moves.
//  2. finished() is true by default once a summary popup (SummaryPopup) is open. A game with
//     no end says endless() and, when round().bounded, finishes after a short round of its own.
//  3. Tell waitingFor() what the player waits for: it ends up in the error when a run times out.
//  4. Add one line to RegisterScenePlayers() in game/robot/ScenePlayers.cpp:
//       ScenePlayers::Add("X", MakePlayer<XPlayer>);
//  5. Add a run of `--scene X --autoplay --fail-on-error` to your tests/cli/<area>.cmake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace game {

// How a player is asked to play.
struct PlayRound {
    // A short round for the tour of every game (a game with no end stops after it).
    bool bounded = false;
};

class ScenePlayer {
public:
    ScenePlayer(engine::Engine& engine, PlayRound round) : engine_(engine), round_(round) {}
    virtual ~ScenePlayer() = default;
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    // Queues this frame's pointer input; called before each engine frame. By default it runs
    // the gesture under way one frame on, or calls Plan() when there is none.
    virtual void Step(float dt);
    // The game is over: by default, a summary popup is open.
    virtual bool finished() const { return SummaryOpen(); }
    // The game has no end of its own: a lone run plays for --frames.
    virtual bool endless() const { return false; }
    // What the player waits for now, for the error when a run times out.
    virtual std::string waitingFor() const { return waiting_; }

    // A live SummaryPopup is open (its pop may still be growing).
    static bool SummaryOpen();

protected:
    // Chooses the next move; called by Step when no gesture is under way.
    virtual void Plan() {}

    // ---- gestures: queued, then played one after another, one pointer event a frame ----
    // Press and lift on a world point.
    void QueueTap(engine::Vec3 world);
    // Press on `from`, slide to `to` over `seconds` (at least one move), lift on `to`.
    void QueueDrag(engine::Vec3 from, engine::Vec3 to, float seconds = 0.5f);
    // Do nothing for a while (the child looks at the screen).
    void QueueWait(float seconds);
    // A gesture is queued or under way.
    bool busy() const { return !gestures_.empty(); }
    // Taps the UI button at `path` this frame; false (nothing queued) unless it is live and
    // interactable. Works for overlay and world canvases.
    bool TapButton(const std::string& path);
    // Where a world point is on the screen, in pixels (origin bottom-left).
    engine::Vec2 ToScreen(engine::Vec3 world) const;

    engine::Engine& engine() const { return engine_; }
    const PlayRound& round() const { return round_; }
    void SetWaiting(std::string what) { waiting_ = std::move(what); }

private:
    struct Gesture {
        enum class Kind { Tap, Drag, Wait } kind;
        engine::Vec3 from, to;
        float seconds = 0;
        float elapsed = 0;
        bool pressed = false;
    };
    void RunGesture(Gesture& g, float dt, bool& done);

    engine::Engine& engine_;
    PlayRound round_;
    std::string waiting_ = "nothing yet";
    std::vector<Gesture> gestures_;  // front first
};

// Scene players by scene name, for the whole process.
class ScenePlayers {
public:
    using Factory = std::function<std::unique_ptr<ScenePlayer>(engine::Engine&, const PlayRound&)>;
    // Registers (or replaces) the player of `scene`.
    static void Add(const std::string& scene, Factory factory);
    static bool Has(const std::string& scene);
    // A new player for `scene`, or nullptr when it has none.
    static std::unique_ptr<ScenePlayer> Make(const std::string& scene, engine::Engine& engine,
                                             const PlayRound& round = {});
    // The scenes that have a player, sorted.
    static std::vector<std::string> Scenes();
};

template <class T>
std::unique_ptr<ScenePlayer> MakePlayer(engine::Engine& engine, const PlayRound& round) {
    return std::make_unique<T>(engine, round);
}

// Registers the players of every game; called with the game's components, safe to repeat.
void RegisterScenePlayers();

}  // namespace game
