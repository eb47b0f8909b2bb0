#pragma once
// What the text components share: a piece of text shaped, laid out and drawn as one quad per
// glyph from the shared glyph atlas, over either base a drawable can have here: a UI Graphic
// (inside a canvas, aligned in its RectTransform's rect, canvas units) or a world Renderer
// (aligned on its object's position, world units, sorted by sortingLayerName/sortingOrder).
//
// Mesh lifetime: changing text, color or font (or calling ForceMeshUpdate) rebuilds the mesh and
// resets every vertex colour to `color`; SetVertexColors lasts until then. Changes that only
// move glyphs (fontSize, alignment, the rect, the on-screen scale picking a sharper raster size)
// keep the vertex colours.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Graphic.h"
#include "engine/render/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextMesh.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
QUILLARY_ENUM(TextAlignment, "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
              "BottomRight")

// A world renderer with a colour, the base of world-space text.
class ColoredRenderer : public Renderer {
public:
    Color color = Color::White();

protected:
    ColoredRenderer() = default;
    ColoredRenderer(const ColoredRenderer&) = default;
};

template <class Base>
class BasicText : public Base {
public:
    std::string text;     // UTF-8
    float fontSize = 36;  // em size: canvas units in a canvas, else world units
    TextAlignment alignment = TextAlignment::Center;
    Asset<Font> font;  // by name, e.g. "NotoSansArabic-Bold"
    // `color` (from the base) tints every glyph; colour emoji keep their own colours.

    void SetText(const std::string& value) { text = value; }
    void SetColor(const Color& value) { this->color = value; }

    // Shapes and lays the text out now, resetting vertex colours.
    void ForceMeshUpdate();
    // Four per rendered glyph in logical character order (see TextMesh.h); brings the mesh up
    // to date first. The reference lasts until the next call on this component.
    const std::vector<Color>& GetVertexColors();
    // Overrides the colours until the next rebuild. A list of another length is applied as far
    // as it goes and logged as an error.
    void SetVertexColors(const std::vector<Color>& colors);
    int vertexCount();
    // The laid-out mesh in the object's local space, up to date.
    const TextMesh& mesh();
    // Quads covering the first `characters` UTF-16 units of the text.
    int QuadsForCharacters(int characters);

    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;

protected:
    BasicText(TextDirection direction, const char* defaultFont);
    // Copies configuration; the copy lays itself out again.
    BasicText(const BasicText& other);

private:
    // Brings the mesh up to date for `pixelsPerUnit` raster pixels per local unit (<= 0: the
    // last one seen, or an estimate). False when there is no text service.
    bool Update(float pixelsPerUnit, bool force);
    float EstimatePixelsPerUnit() const;

    TextDirection direction_;
    TextBlock block_;
    float lastPixelsPerUnit_ = 0;
    float lastNeededPixels_ = 0;       // em size in target pixels at the last draw
    int framesSinceResize_ = 1 << 20;  // draws since that size last changed (capped)
    bool warnedNoService_ = false;
    bool built_ = false;
    std::vector<int> pages_;  // atlas pages of the mesh, scratch for Render
};

extern template class BasicText<Graphic>;
extern template class BasicText<ColoredRenderer>;

}  // namespace engine
