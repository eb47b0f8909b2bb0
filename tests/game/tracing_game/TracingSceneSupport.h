/*
 * Loads the tracing scene from its JSON text and drives it one frame at a time, so that a test can
 * touch the letter as a player would. Start comes first: it chooses the shape, loads the scene and
 * fills `game`, which the shape, path and guide point helpers read. The pointer helpers turn a
 * world point into screen coordinates, queue the input and run one frame to deliver it.
 */
#pragma once
// The test tracing scene (a catalogue of letter, three-letter word, letter) loaded under the
// name "Game", with pointer helpers in world units and the effects started so far.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/render/Camera.h"
#include "engine/ui/Popup.h"
#include "engine/ui/UiModule.h"
#include "game/GameTestSupport.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/FullScreenGameMode.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/RobotChild.h"

namespace gametest {

// A file that cannot be opened gives an empty string, so the failure shows up later, when the text
// is parsed.
inline std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(QUILLARY_TEST_CONTENT) + "/" + relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TracingScene : public GameTest {
protected:
    TracingScene() { engine::RegisterUiModule(engine); }  // the celebration opens a popup
    // The flag is static and outlives the scene; setting it back keeps a test that turned it off
    // from changing the next one.
    ~TracingScene() override { game::FullScreenGameMode::fullScreenEnabled = true; }

    // Letter `letter` of the catalogue (0 and 2 single letters, 1 the word) in fill or line mode.
    void Start(int letter = 0, bool lineMode = false) {
        // Shape and mode are set before the load, so the scene's first frame already finds them. A
        // failed ASSERT leaves only Start, and the calling test goes on.
        game::ShapesManager::Shape::selectedShapeID = letter;
        if (lineMode) game::DataManager::SaveTracingModeValue(1);
        ASSERT_TRUE(engine.LoadSceneFromText("Game", ReadContent("scenes/TracingGame.json"), "TracingGame.json"));
        engine.Frame(dt);
        game = game::ABCGameManager::instance.Get();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->shape.Get(), nullptr);
    }

    // Needs a main camera, so the scene must be loaded; the depth is dropped.
    engine::Vec2 Screen(engine::Vec3 world) const {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Press(engine::Vec3 world) {
        engine.input().QueuePointer(Screen(world), true);
        engine.Frame(dt);
    }
    void MoveTo(engine::Vec3 world) {
        engine.input().QueueMove(Screen(world));
        engine.Frame(dt);
    }
    void Release(engine::Vec3 world) {
        engine.input().QueuePointer(Screen(world), false);
        engine.Frame(dt);
    }

    // Steps the robot until `until` holds (checked after each frame); false after maxFrames.
    bool RunRobot(game::RobotChild& robot, const std::function<bool()>& until, int maxFrames = 3000) {
        // `until` is first asked after one step and one frame, so a condition that already holds
        // still costs a frame.
        for (int i = 0; i < maxFrames; ++i) {
            robot.Step(static_cast<float>(dt));
            engine.Frame(dt);
            if (until()) return true;
        }
        return false;
    }

    int Started(const std::string& clip) {
        int n = 0;
        for (auto& s : engine::GetAudioMixer(engine)->startedSounds())
            if (s.clip == clip) ++n;
        return n;
    }
    int OpenPopups() {
        int n = 0;
        engine.ForEachLiveObject([&](engine::Object& o) {
            if (auto* p = o.GetComponent<engine::Popup>(); p && p->isOpen()) ++n;
        });
        return n;
    }

    game::Shape* shape() const { return game->shape.Get(); }
    // Paths and guide points count from 0, and the index must exist in the shape.
    game::TracingPath* Path(int i) const { return shape()->tracingPaths[static_cast<size_t>(i)].Get(); }
    engine::Vec3 GuidePoint(int path, int point) const {
        return Path(path)->curve->points[static_cast<size_t>(point)]->position();
    }

    game::ABCGameManager* game = nullptr;
};

}  // namespace gametest
