#pragma once
// The classroom: the child picks a module (a game, each in its own scene). Its picture appears
// in the display area, the intro shows, and one second of real time later the kit's scene
// transition on this object fades to the module's scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game::Classroom {

class GameController : public engine::Component {
public:
    engine::Ref<engine::Object> intro;                        // shown when a module is chosen
    engine::Ref<engine::Transform> moduleImageParent;         // the display area
    std::vector<engine::Ref<engine::Object>> modulesPrefabs;  // module i's picture
    std::vector<std::string> scenes;                          // module i's scene

    // A copy of modulesPrefabs[index] under moduleImageParent; nullptr (logged) for a bad index.
    engine::Object* CreateModuleImage(int index);
    // Shows module `index` and loads its scene a second later; the caller does not wait. An
    // index outside either list is logged and changes nothing.
    void ChooseModule(int index);
    // Module `index` has a scene to open (a module without one sleeps in the classroom).
    bool ModuleAwake(int index) const;

    GameController() = default;
    GameController(const GameController&) = default;

    void Reflect(engine::Reflector& r) override;

private:
    bool ValidIndex(int index, const char* what) const;
    static engine::Routine LoadLater(engine::Ref<GameController> self, int index);
};

}  // namespace game::Classroom
