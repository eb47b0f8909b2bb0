#pragma once
// Shows and hides another object from a button or an animation event, with no code:
// a scene wires onClick to Toggle, Show or Hide.
#include "engine/core/Component.h"

namespace engine {

class ActiveSwitch : public Component {
public:
    Ref<Object> target;  // the object to show and hide; this object when empty
    int toggles = 0;     // how many times it was switched (handy in dumps and tests)

    void Toggle();
    void Show();
    void Hide();
    void Reflect(Reflector& r) override;

private:
    Object* Target();
};

}  // namespace engine
