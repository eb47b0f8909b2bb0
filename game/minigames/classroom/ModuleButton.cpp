/*
 * Decides once, at start, whether the module can open; Press acts on that stored answer, so a
 * scene added to the controller's list afterwards does not wake the button.
 */
#include "game/minigames/classroom/ModuleButton.h"

#include "engine/render/Image.h"
#include "engine/ui/AnimatedButton.h"
#include "game/common/AudioSources.h"

namespace game::Classroom {

void ModuleButton::OnStart() {
    GameController* c = controller.Get();
    asleep_ = !c || !c->ModuleAwake(index);
    if (!asleep_) return;
    for (engine::Image* image : object().GetComponentsInChildren<engine::Image>(true)) {
        const engine::Color c = image->color;
        // The weights sum to 1, so white turns 0.8 grey and pure red 0.24. Alpha is scaled, not
        // replaced: 0.5 at a sleepFade of 0.5 becomes 0.25.
        const float grey = 0.8f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
        image->color = {grey, grey, grey, c.a * sleepFade};
    }
    // The locked sound answers instead of the usual click.
    if (auto* button = object().GetComponent<engine::AnimatedButton>()) button->clickSound = {};
}

void ModuleButton::Press() {
    if (asleep_) {
        if (AudioSources* sounds = AudioSources::instance.Get()) sounds->PlayLockedSFX();
        return;
    }
    if (GameController* c = controller.Get()) c->ChooseModule(index);
}

void ModuleButton::Reflect(engine::Reflector& r) {
    r.Field("controller", controller);
    r.Field("index", index);
    r.Field("sleepFade", sleepFade);
    r.Method("Press", &ModuleButton::Press);
}

}  // namespace game::Classroom
