#pragma once
// Colour themes taken from pictures: re-hueing decorations to a picture's average colour and
// colouring the leading characters of a shaped word.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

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

// Themes a word scene from its picture: the background layers and the floor take the picture's
// hue. The scene's word controller calls ApplyTheme once it has chosen its word, so the order
// of the two components' starts does not matter.
class ThemeChanger : public engine::Component {
public:
    engine::Color defaultTheme{1, 1, 1, 1};          // used when the picture is unreadable
    engine::Ref<engine::SpriteRenderer> pattern;     // re-hued by ApplyTheme
    engine::Ref<engine::SpriteRenderer> background;  // re-hued by ApplyTheme
    engine::Ref<engine::Image> floor;                // re-hued by ApplyTheme
    engine::Asset<engine::Sprite> sprite;            // kept for content; unused by code

    const engine::Color& ThemeColor() const { return themeColor_; }
    void SetThemeColor(const engine::Color& c) { themeColor_ = c; }

    // The picture's mean colour when its pixels are readable, else defaultTheme.
    void SetTheme(const engine::Asset<engine::Sprite>& picture);
    // `color` with the theme's hue (Theme::ChangeHue).
    engine::Color ChangeHue(const engine::Color& color) const;
    // SetTheme, then re-hues background, pattern and floor (each when set).
    void ApplyTheme(const engine::Asset<engine::Sprite>& picture);

    void Reflect(engine::Reflector& r) override;

private:
    engine::Color themeColor_{0, 0, 0, 0};  // until a theme is set
};

}  // namespace game
