#pragma once
// Colour themes taken from pictures: re-hueing decorations to a picture's average colour and
// colouring the leading characters of a shaped word.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class ArabicText;
class Texture;
}  // namespace engine

namespace game {

class Theme {
public:
    static inline engine::Color LetterPrimaryColor{1, 1, 1, 1};  // kept for content; unused by code

    // `color` with the hue of `themeColor`, its own saturation and value, alpha 1.
    static engine::Color ChangeHue(const engine::Color& color, const engine::Color& themeColor);
    // Mean red, green and blue of every pixel (alpha ignored), alpha 1. An unreadable or empty
    // texture gives opaque black; callers check readability first.
    static engine::Color AverageColorFromTexture(const engine::Texture& tex);
    // Colours the first characterIndexes.size() glyph quads of the text's fresh mesh; a mesh
    // with fewer quads is coloured as far as it goes. Lasts until the text rebuilds its mesh.
    static void ChangeColorInWord(engine::ArabicText& text, const std::vector<int>& characterIndexes,
                                  const engine::Color& color);
};

}  // namespace game
