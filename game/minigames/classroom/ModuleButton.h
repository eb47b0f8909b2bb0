#pragma once
// A module's big picture button in the classroom. A module whose scene exists opens through
// the controller; one still asleep (no scene yet) is greyed and answers with the soft
// "locked" sound instead.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/minigames/classroom/ClassroomGameController.h"

namespace game::Classroom {

class ModuleButton : public engine::Component {
public:
    engine::Ref<GameController> controller;  // the classroom's controller
    int index = 0;                           // the module's place in its lists
    float sleepFade = 0.5f;                  // a sleeping module's pictures: grey, at this opacity

    // The button's click: chooses the module, or plays the locked sound while it sleeps.
    void Press();
    bool asleep() const { return asleep_; }

    ModuleButton() = default;
    ModuleButton(const ModuleButton& o)
        : Component(o), controller(o.controller), index(o.index), sleepFade(o.sleepFade) {}

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    bool asleep_ = false;
};

}  // namespace game::Classroom
