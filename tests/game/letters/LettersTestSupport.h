#pragma once
// The game test engine with text and the UI kit, and a catalogue scene to browse letters from.
#include <string>
#include <vector>

#include "engine/text/TextModule.h"
#include "engine/ui/UiModule.h"
#include "game/GameTestSupport.h"
#include "game/letters/AppShell.h"

namespace letterstest {

class LettersTest : public gametest::GameTest {
protected:
    LettersTest() {
        engine::RegisterTextModule(engine);
        engine::RegisterUiModule(engine);
        game::UIEvents::instance.Reset();
    }
    ~LettersTest() override { game::UIEvents::instance.Reset(); }

    // A camera, a "Letters" catalogue of `templates` (made current), then `objects`.
    std::string Scene(const std::vector<std::string>& templates, const std::string& objects) {
        game::ShapesManager::shapesManagerReference = "Letters";
        std::string shapes;
        for (auto& t : templates)
            shapes += std::string(shapes.empty() ? "" : ",") + R"({"prefab": {"template": ")" + t + "\"}}";
        return R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Letters", "components": [{"type": "ShapesManager", "shapes": [)" +
               shapes + "]}]}" + (objects.empty() ? "" : "," + objects) + "]}";
    }
    engine::Object* Find(const std::string& path) { return engine.Find(path); }
};

}  // namespace letterstest
