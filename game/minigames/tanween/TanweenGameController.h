#pragma once
// The tanween quiz: a word's picture, the word with its first letter and mark hidden, and one
// button per mark; the right one reveals the word, plays it out and asks the next question.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace game::Tanween {

class GameController : public engine::Component {
public:
    engine::Ref<Shape> shape;
    // The marks offered, one button each, in this order: the second character of each entry
    // (the first is a carrier such as the tatweel). An entry shorter than two characters or
    // repeating another's mark is reported when the scene starts and offers no button.
    std::vector<std::string> tanweens;
    engine::Ref<engine::Transform> choicesGrid;
    engine::Ref<engine::Object> choiceButtonPrefab;  // carries a ChoiceButton
    engine::Ref<engine::Image> image;                // the word's picture
    engine::Ref<engine::ArabicText> text;            // masked word, then the whole word
    engine::Ref<engine::AudioSource> winSFX;
    engine::Ref<engine::AudioSource> speechSrc;  // the word's sounds
    engine::Color firstLetterColor{0.9f, 0.3f, 0.2f, 1};
    engine::Ref<engine::Object> backButton;  // hidden while a solved question plays out
    engine::Ref<WordExample> wordExample;
    std::string correctChoice;  // the word's first two characters
    std::map<std::string, engine::Ref<engine::Object>> choices;
    int questionsSolved = 0;  // questions answered right since the scene started

    void Init();
    // A letter with at least one word the quiz can ask (see IsAskable).
    void PickAShape();
    void PickAWordExample();
    void SetImageAndTextASounds();
    void CreateChoices();
    // "_ـ" and `text` from its third character on.
    static std::string MaskFirstLetter(const std::string& text);
    // Starts the answer's routine on this controller (it ends if the scene goes).
    void Choose(const std::string& choice);
    engine::Routine GameCompleted();
    void Reset();
    // Says the question's word (its picture is tapped).
    void SpeakWord();
    // Whether the quiz can ask `word`: two characters at least, no hamza on alif first (its
    // letter with a mark would not spell the word's start), and its mark is offered.
    bool IsAskable(const WordExample& word) const;

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine Answer(std::string choice);
    std::vector<std::string> marks_;  // the usable marks, in list order (UTF-8)
};

}  // namespace game::Tanween
