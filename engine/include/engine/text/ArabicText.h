#pragma once
// Right-to-left text: Arabic shaped with its joining forms and marks and laid out right to left
// (numbers and Latin inside still read left to right). Quads come in logical order, so
// vertices 0..7 of "بَطَّة" are the letter ب and its fatha: colour the leading characters of
// a word through GetVertexColors / SetVertexColors.
//
// ArabicText is the UI form (inside a canvas, under a RectTransform, drawn in hierarchy order;
// it does not catch the pointer unless raycastTarget is set). ArabicWorldText is the same text
// as a world renderer, sorted with sprites by sortingLayerName / sortingOrder.
#include "engine/text/TextComponent.h"

namespace engine {

class ArabicText final : public BasicText<Graphic> {
public:
    ArabicText() : BasicText(TextDirection::RightToLeft, "NotoSansArabic-Bold") {}
    ArabicText(const ArabicText&) = default;
};

class ArabicWorldText final : public BasicText<ColoredRenderer> {
public:
    ArabicWorldText() : BasicText(TextDirection::RightToLeft, "NotoSansArabic-Bold") {}
    ArabicWorldText(const ArabicWorldText&) = default;
};

}  // namespace engine
