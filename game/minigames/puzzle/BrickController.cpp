/*
 * Dresses a brick in its letter when it starts, and finds the scene's theme by object name.
 */
#include "game/minigames/puzzle/BrickController.h"

#include "engine/core/Engine.h"
#include "game/letters/Theme.h"

namespace game {

ThemeChanger* PuzzleThemeChanger() {
    engine::Object* gc = engine::Engine::Current().Find("Game Controller");
    return gc ? gc->GetComponent<ThemeChanger>() : nullptr;
}

void BrickController::OnStart() {
    // shape has to be set before this runs; PuzzleGameController::CreateBrick assigns it right
    // after making the copy.
    const Shape& letter = *shape;
    shapeImage->sprite = letter.thumbnail;
    shapeImageShadow->sprite = letter.thumbnail;
    if (ThemeChanger* theme = PuzzleThemeChanger()) shapeImage->color = theme->ChangeHue(shapeImage->color);
}

void BrickController::Reflect(engine::Reflector& r) {
    r.Field("shapeImage", shapeImage);
    r.Field("shapeImageShadow", shapeImageShadow);
    r.Field("shape", shape);
}

}  // namespace game
