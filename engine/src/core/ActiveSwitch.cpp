/*
 * Lets other parts of a scene show, hide or toggle an object by method name, counting each call
 * even when the state stays the same.
 */
#include "engine/core/ActiveSwitch.h"

#include "engine/core/Object.h"

namespace engine {

Object* ActiveSwitch::Target() {
    // With no target set it acts on its own object, so Hide then switches off the object that
    // carries this component.
    return target ? target.Get() : &object();
}

void ActiveSwitch::Toggle() {
    Object* t = Target();
    ++toggles;
    t->SetActive(!t->activeSelf());
}

void ActiveSwitch::Show() {
    ++toggles;
    Target()->SetActive(true);
}

void ActiveSwitch::Hide() {
    ++toggles;
    Target()->SetActive(false);
}

void ActiveSwitch::Reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("toggles", toggles);
    r.Method("Toggle", &ActiveSwitch::Toggle);
    r.Method("Show", &ActiveSwitch::Show);
    r.Method("Hide", &ActiveSwitch::Hide);
}

}  // namespace engine
