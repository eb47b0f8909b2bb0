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

// Knows the picture a scene is themed by: a component beside a ThemeChanger (the puzzle
// controller) implements it, so the theme can be taken whenever it is first needed.
class ThemePictureSource {
public:
    virtual ~ThemePictureSource() = default;
    virtual engine::Asset<engine::Sprite> ThemePicture() const = 0;
};

// Themes a word scene from its picture: the background layers and the floor take the picture's
// hue. The theme is taken once, at the first of: ApplyTheme, this component's start, or the
// first ChangeHue (a brick or slot that starts before it). The picture comes from a
// ThemePictureSource on the same object, else defaultTheme is used, so no caller ever sees
// the (0, 0, 0, 0) colour that would turn every element red.
class ThemeChanger : public engine::Component {
public:
    engine::Color defaultTheme{1, 1, 1, 1};          // used when the picture is unreadable
    engine::Ref<engine::SpriteRenderer> pattern;     // re-hued when the theme is taken
    engine::Ref<engine::SpriteRenderer> background;  // re-hued when the theme is taken
    engine::Ref<engine::Image> floor;                // re-hued when the theme is taken
    engine::Asset<engine::Sprite> sprite;            // kept for content; unused by code

    // (0, 0, 0, 0) until the theme is taken.
    const engine::Color& ThemeColor() const { return themeColor_; }
    void SetThemeColor(const engine::Color& c) {
        themeColor_ = c;
        themed_ = true;
    }

    // The picture's mean colour when its pixels are readable, else defaultTheme.
    void SetTheme(const engine::Asset<engine::Sprite>& picture);
    // `color` with the theme's hue (Theme::ChangeHue), taking the theme first if need be.
    engine::Color ChangeHue(const engine::Color& color);
    // SetTheme, then re-hues background, pattern and floor (each when set).
    void ApplyTheme(const engine::Asset<engine::Sprite>& picture);
    // Takes the theme from the ThemePictureSource beside it unless it has one already.
    void EnsureTheme();
    bool themed() const { return themed_; }

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Color themeColor_{0, 0, 0, 0};  // until a theme is set
    bool themed_ = false;
};

}  // namespace game
