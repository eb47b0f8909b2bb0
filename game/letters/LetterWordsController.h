#pragma once
// The letter-words screen: the big letter speaks and animates, then its word cards are shown
// and presented one after another, then the next button appears.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Shape;
class WordExample;

class LetterWordsController : public engine::Component {
public:
    // How long the intro waits for the letter's animator to reach "Shrink" before the words come anyway.
    static constexpr float kShrinkWaitLimitSeconds = 10.0f;
    engine::Ref<Shape> shape;                          // the current letter's, read at intro start
    engine::Ref<engine::Transform> grid;               // word cards' container, hidden until "Shrink"
    engine::Ref<engine::Object> letterWordViewPrefab;  // card template with a LetterWordView and a Button
    engine::Ref<engine::Transform> letterShape;        // the big letter; its Animator is driven
    engine::Ref<engine::Object> nextButton;            // shown once the whole intro is done
    std::vector<engine::Ref<engine::Object>> views;    // the cards, in word order
    engine::Ref<engine::AudioSource> audioSrc;         // on this object; every card plays through it

    // The big letter tapped: says its name again (over whatever plays).
    void SayLetter();
    // Prepares the screen and starts the presentation without waiting for it.
    void StartIntro();
    // A card for `wordExample` under grid, appended to views (nullptr without a template or grid).
    engine::Object* CreateWordLetterView(WordExample* wordExample, int index);
    // The presentation; ends early if the controller is destroyed.
    static engine::Routine Animate(engine::Ref<LetterWordsController> self);

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
