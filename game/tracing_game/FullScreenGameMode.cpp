/*
 * Switches a screen between full and normal mode by showing one set of objects, hiding another and
 * centring a third. The mode flag is static, so it is shared by all instances, and a new one
 * applies the current value when it starts. Starting and toggling follow the same path: objects
 * first, then the event for the mode, so listeners find the screen already changed.
 */
#include "game/tracing_game/FullScreenGameMode.h"

namespace game {

void FullScreenGameMode::OnStart() {
    if (!objectsCentered.empty()) {
        // Places are recorded before the mode is applied, because full screen moves these objects
        // to x = 0. A missing object keeps 0 in its slot, so indexes still match.
        objectsInitialXPosition.assign(objectsCentered.size(), 0.0f);
        for (size_t i = 0; i < objectsCentered.size(); ++i)
            if (auto* t = objectsCentered[i].Get()) objectsInitialXPosition[i] = t->position().x;
    }
    ApplyObjectsStatus();
    EventsCallBack();
    OnStartEndCallBack.Invoke();
}

void FullScreenGameMode::ToggleFullScreenMode() {
    fullScreenEnabled = !fullScreenEnabled;
    ApplyObjectsStatus();
    EventsCallBack();
}

void FullScreenGameMode::ApplyObjectsStatus() {
    for (auto& t : objectsActive)
        if (t) t->object().SetActive(fullScreenEnabled);
    // This list is applied second, so an object in both lists ends up as this one says.
    for (auto& t : objectsNotActive)
        if (t) t->object().SetActive(!fullScreenEnabled);
    AppObjectsCenteredStatus();
}

void FullScreenGameMode::AppObjectsCenteredStatus() {
    for (size_t i = 0; i < objectsCentered.size(); ++i) {
        engine::Transform* t = objectsCentered[i].Get();
        if (!t) continue;
        engine::Vec3 p = t->position();
        // An entry added after start has no recorded place; it stays where it is.
        if (fullScreenEnabled)
            p.x = 0;
        else if (i < objectsInitialXPosition.size())
            p.x = objectsInitialXPosition[i];
        t->SetPosition(p);
    }
}

void FullScreenGameMode::EventsCallBack() {
    if (fullScreenEnabled)
        onFullModeEnabled.Invoke();
    else
        onFullModeDisabled.Invoke();
}

void FullScreenGameMode::Reflect(engine::Reflector& r) {
    r.Field("objectsActive", objectsActive);
    r.Field("objectsNotActive", objectsNotActive);
    r.Field("objectsCentered", objectsCentered);
    r.Field("objectsInitialXPosition", objectsInitialXPosition);
    r.Field("onFullModeEnabled", onFullModeEnabled);
    r.Field("onFullModeDisabled", onFullModeDisabled);
    r.Field("OnStartEndCallBack", OnStartEndCallBack);
    r.Method("ToggleFullScreenMode", &FullScreenGameMode::ToggleFullScreenMode);
}

void FullScreenGameMode::ReflectStatics(engine::Reflector& r) {
    r.Static("fullScreenEnabled", fullScreenEnabled);
}

}  // namespace game
