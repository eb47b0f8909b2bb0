#pragma once
// One answer of the tanween quiz: the word's first letter with one mark, on a big button.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "engine/text/ArabicText.h"

namespace game::Tanween {

class ChoiceButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;  // its image is the one whose sprite changes
    engine::Ref<engine::ArabicText> text;
    engine::Asset<engine::Sprite> correctSprite;
    engine::Asset<engine::Sprite> wrongSprite;  // shown for a second after a wrong press
    engine::Ref<engine::Object> shine;          // shown on the right answer
    std::string choice;                         // the answer text (UTF-8)

    void SetText(const std::string& str);
    // On each click, `call` gets the button's choice at that moment.
    void OnClick(std::function<void(const std::string&)> call);
    void HandleCorrect();
    // The wrong sprite for 1000 ms, then the button's own sprite again.
    engine::Routine HandleWrong();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game::Tanween
