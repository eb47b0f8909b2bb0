#pragma once
// The snake scene: picks the path of the current letter's main stroke (ب until a letter has
// been traced), lays the letter faintly under it, wires each section's follower to the path and
// to the section ahead, starting where its own section lies, and turns the snake round on a tap.
// The front section wears the head and every section faces the way it moves.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace game {

class Snake;
class PathCreator;

class SnakeGame : public engine::Component {
public:
    engine::Ref<Snake> snake;
    engine::Ref<PathCreator> creator;          // the scene's path, replaced by the letter's
    engine::Ref<engine::Object> letterPaths;   // a template whose children, named by letter, carry a PathCreator
    engine::Ref<engine::AudioSource> voice;    // says the letter
    engine::Ref<engine::Image> letterPicture;  // shows the letter; its button says it
    engine::Asset<engine::Sprite> headSprite, bodySprite;

    // State, shown in dumps.
    std::string letter;    // the letter's name in the paths template ("baa")
    int letterIndex = -1;  // in the catalogue, or -1 without one
    bool forward = true;
    bool wired = false;
    int turns = 0;

    static constexpr const char* kDefaultLetter = "baa";

    // Says the letter (the picture's button).
    void SayLetter();
    // Every follower changes direction and waits on the section behind it instead.
    void TurnAround();

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void ChooseLetter();
    void Wire();
    void DressSections();
    std::vector<engine::Vec2> lastPositions_;
};

}  // namespace game
