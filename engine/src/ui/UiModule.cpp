#include "engine/ui/UiModule.h"

#include "engine/core/Engine.h"
#include "engine/ui/AnimatedButton.h"
#include "engine/ui/BackgroundMusic.h"
#include "engine/ui/FirstRunPrefs.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SceneTransition.h"
#include "engine/ui/SpriteSwapper.h"

namespace engine {

void RegisterUiModule(Engine& engine) {
    ComponentRegistry& reg = engine.registry();
    // Defaults are written before anything reads the stored settings.
    reg.Register<FirstRunPrefs>("FirstRunPrefs", -1000);
    reg.Register<BackgroundMusic>("BackgroundMusic");
    reg.Register<AnimatedButton>("AnimatedButton");
    reg.Register<SpriteSwapper>("SpriteSwapper");
    reg.Register<Popup>("Popup");
    reg.Register<PopupOpener>("PopupOpener");
    reg.Register<SceneTransition>("SceneTransition");
    reg.Register<SceneFader>("SceneFader");
    reg.Register<OrientationLayout>("OrientationLayout");
}

}  // namespace engine
