#pragma once
// Switches a scene between its full-screen and normal layouts. The mode is process-wide, so a
// scene loaded later starts in the mode last chosen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

class FullScreenGameMode : public engine::Component {
public:
    static inline bool fullScreenEnabled = true;  // the process starts in full-screen mode

    std::vector<engine::Ref<engine::Transform>> objectsActive;     // shown only in full-screen mode
    std::vector<engine::Ref<engine::Transform>> objectsNotActive;  // shown only in normal mode
    std::vector<engine::Ref<engine::Transform>> objectsCentered;   // at world x = 0 in full-screen mode
    std::vector<float> objectsInitialXPosition;                    // world x of objectsCentered[i] at start
    engine::Event<> onFullModeEnabled;
    engine::Event<> onFullModeDisabled;
    engine::Event<> OnStartEndCallBack;  // once, after the mode is applied at start

    void ToggleFullScreenMode();

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);

private:
    void ApplyObjectsStatus();
    void AppObjectsCenteredStatus();
    void EventsCallBack();
};

}  // namespace game
