/*
 * Gives scene colours the hue of a picture and paints the leading letters of a word. ThemeChanger
 * keeps one theme colour and a flag that says it was taken; Theme does the colour arithmetic.
 * OnStart and ChangeHue both go through EnsureTheme, so whichever runs first takes the theme and
 * later calls reuse it.
 */
#include "game/letters/Theme.h"

#include "engine/render/Texture.h"
#include "engine/text/ArabicText.h"

namespace game {

engine::Color Theme::ChangeHue(const engine::Color& color, const engine::Color& themeColor) {
    float hc, sc, vc, ht, st, vt;
    engine::RGBToHSV(color, hc, sc, vc);
    engine::RGBToHSV(themeColor, ht, st, vt);
    // Only the hue is swapped, so a grey, with saturation 0, stays grey under any theme.
    engine::Color out = engine::HSVToRGB(ht, sc, vc);
    out.a = 1;
    return out;
}

engine::Color Theme::AverageColorFromTexture(const engine::Texture& tex) {
    if (!tex.isReadable()) return {0, 0, 0, 1};
    const std::vector<engine::Color> pixels = tex.GetPixels();
    if (pixels.empty()) return {0, 0, 0, 1};
    float r = 0, g = 0, b = 0;
    for (const auto& p : pixels) {
        r += p.r;
        g += p.g;
        b += p.b;
    }
    const float n = static_cast<float>(pixels.size());
    return {r / n, g / n, b / n, 1};
}

void Theme::ChangeColorInWord(engine::ArabicText& text, const std::vector<int>& characterIndexes,
                              const engine::Color& color) {
    // The colours must belong to the current text, so the mesh is rebuilt before they are read.
    text.ForceMeshUpdate();
    std::vector<engine::Color> colors = text.GetVertexColors();
    // Only the number of indexes counts, not their values: {4, 7} colours quads 0 and 1, which are
    // vertices 0 to 7.
    for (size_t j = 0; j < characterIndexes.size(); ++j)
        for (size_t v = 4 * j; v < 4 * j + 4 && v < colors.size(); ++v) colors[v] = color;
    text.SetVertexColors(colors);
}

void ThemeChanger::SetTheme(const engine::Asset<engine::Sprite>& picture) {
    engine::Sprite* s = picture.Get();
    themeColor_ =
        s && s->texture && s->texture->isReadable() ? Theme::AverageColorFromTexture(*s->texture) : defaultTheme;
    // Set for the fallback colour too, so an unreadable picture is not tried again by EnsureTheme.
    themed_ = true;
}

engine::Color ThemeChanger::ChangeHue(const engine::Color& color) {
    EnsureTheme();
    return Theme::ChangeHue(color, themeColor_);
}

void ThemeChanger::ApplyTheme(const engine::Asset<engine::Sprite>& picture) {
    SetTheme(picture);
    if (auto* b = background.Get()) b->color = Theme::ChangeHue(b->color, themeColor_);
    if (auto* p = pattern.Get()) p->color = Theme::ChangeHue(p->color, themeColor_);
    if (auto* f = floor.Get()) f->color = Theme::ChangeHue(f->color, themeColor_);
}

void ThemeChanger::EnsureTheme() {
    if (themed_) return;
    engine::Asset<engine::Sprite> picture;
    // The first source in component order wins. With none, the picture stays unset and SetTheme
    // falls back to defaultTheme.
    for (const auto& c : object().components())
        if (auto* source = dynamic_cast<const ThemePictureSource*>(c.get())) {
            picture = source->ThemePicture();
            break;
        }
    ApplyTheme(picture);
}

void ThemeChanger::OnStart() {
    EnsureTheme();
}

void ThemeChanger::Reflect(engine::Reflector& r) {
    r.Field("defaultTheme", defaultTheme);
    r.Field("pattern", pattern);
    r.Field("background", background);
    r.Field("floor", floor);
    r.Field("sprite", sprite);
}

}  // namespace game
