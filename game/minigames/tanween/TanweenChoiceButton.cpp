/*
 * Gives one quiz answer its text, its click and its look after a press. SetText stores the answer
 * and displays it; a click later hands that stored answer to the listener, and the owner replies
 * with HandleCorrect or HandleWrong.
 */
#include "game/minigames/tanween/TanweenChoiceButton.h"

#include <utility>

#include "engine/render/Image.h"

namespace game::Tanween {

namespace {
engine::Image* ImageOf(engine::Button* button) {
    if (!button) return nullptr;
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.Get())) return image;
    return button->object().GetComponent<engine::Image>();
}
}  // namespace

void ChoiceButton::SetText(const std::string& str) {
    choice = str;
    if (auto* t = text.Get()) t->SetText(str);
}

void ChoiceButton::OnClick(std::function<void(const std::string&)> call) {
    engine::Button* b = button.Get();
    if (!b) return;
    // The listener holds a Ref instead of the bare pointer, so a click after the component is gone
    // does nothing.
    engine::Ref<ChoiceButton> self(this);
    b->onClick.AddListener([self, call = std::move(call)] {
        if (self) call(self->choice);
    });
}

void ChoiceButton::HandleCorrect() {
    if (auto* image = ImageOf(button.Get())) image->overrideSprite = correctSprite;
    if (auto* s = shine.Get()) s->SetActive(true);
}

engine::Routine ChoiceButton::HandleWrong() {
    engine::Ref<engine::Image> image = ImageOf(button.Get());
    if (!image) co_return;
    // Read from sprite, not overrideSprite: a second wrong press during the flash would otherwise
    // save the wrong sprite as the button's own.
    const engine::Asset<engine::Sprite> own = image->sprite;
    image->overrideSprite = wrongSprite;
    co_await engine::Delay(1000);
    if (auto* i = image.Get()) i->overrideSprite = own;
}

void ChoiceButton::Reflect(engine::Reflector& r) {
    r.Field("button", button);
    r.Field("text", text);
    r.Field("correctSprite", correctSprite);
    r.Field("wrongSprite", wrongSprite);
    r.Field("shine", shine);
    r.Field("choice", choice);
}

}  // namespace game::Tanween
