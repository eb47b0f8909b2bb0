#pragma once
// One letter brick of the puzzle: the letter's thumbnail and its shadow, re-hued to the scene's
// theme when the brick starts. Loose (dynamic) until it is placed in its slot (static).
#include "engine/core/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tracing/Shape.h"

namespace game {

class BrickController : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> shapeImage;
    engine::Ref<engine::SpriteRenderer> shapeImageShadow;
    engine::Ref<Shape> shape;  // set by the puzzle controller when the brick is made

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

// The ThemeChanger on the scene object named "Game Controller", or nullptr.
class ThemeChanger;
ThemeChanger* PuzzleThemeChanger();

}  // namespace game
