/*
 * Prepares a slot at start: marks it empty, then gives it its letter's sound and hint picture and
 * the theme's hue. The shape must be set before OnStart runs, since sound and picture both come
 * from it.
 */
#include "game/minigames/puzzle/SlotController.h"

#include "game/letters/Theme.h"
#include "game/minigames/puzzle/BrickController.h"

namespace game {

void SlotController::OnStart() {
    isEmpty_ = true;
    audioSource = object().GetComponent<engine::AudioSource>();
    const Shape& letter = *shape;
    if (auto* source = audioSource.Get()) source->clip = letter.speech;
    if (auto* hint = letterHint.Get()) hint->overrideSprite = letter.thumbnail;
    // Without a theme changer the image keeps its own colour.
    if (ThemeChanger* theme = PuzzleThemeChanger()) SlotImage->color = theme->ChangeHue(SlotImage->color);
}

void SlotController::Reflect(engine::Reflector& r) {
    r.Field("audioSource", audioSource);
    r.Field("shape", shape);
    r.Field("SlotImage", SlotImage);
    r.Field("letterHint", letterHint);
    r.Field("IsEmpty", isEmpty_);
}

}  // namespace game
