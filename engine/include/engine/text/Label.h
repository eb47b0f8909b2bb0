#pragma once
// Plain UI text for captions in any script; its direction follows the first strong character.
#include "engine/text/TextComponent.h"

namespace engine {

class Label final : public BasicText<Graphic> {
public:
    Label() : BasicText(TextDirection::Auto, "NotoSans-Bold") {}
    Label(const Label&) = default;
};

}  // namespace engine
