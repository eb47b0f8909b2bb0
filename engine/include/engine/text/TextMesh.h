#pragma once
// Text laid out as quads: one quad (4 vertices) per visible glyph, in LOGICAL order.
//
// Quad order: glyphs are sorted by the first character they draw, and a base glyph comes
// before the marks drawn over it, so for "بَطَّة" quad 0 is ب and quad 1 its fatha. A glyph
// that draws several characters (a ligature, or the one mark glyph some fonts use for
// shadda + fatha) is a single quad placed at its first character and spanning all of them
// (TextQuad::charStart..charEnd); the characters after it shift one quad down. Characters
// that draw nothing (spaces, line breaks) have no quad. Use QuadsForCharacters() when text
// may hold such glyphs.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/TextShaper.h"

namespace engine {

class Font;
class GlyphAtlas;
struct Mesh;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextStyle {
    float size = 36;          // em size in output units (pixels on a canvas, world units in a scene)
    float pixelsPerUnit = 1;  // raster pixels per output unit: glyphs render at size * this
    Color color = Color::White();
    HorizontalAlignment horizontal = HorizontalAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Middle;
    float lineSpacing = 1;  // multiple of the font's line height
    // The box the text aligns in (y up). A zero box aligns the text on that point.
    Vec2 rectMin{0.0f}, rectMax{0.0f};
};

struct TextQuad {
    int charStart = 0, charEnd = 0;  // logical UTF-16 range drawn by this quad
    int page = 0;                    // atlas page holding its pixels
    bool color = false;              // colour emoji: vertex colour starts white (text alpha)
};

// Vertices of quad i are 4i..4i+3: bottom-left, top-left, top-right, bottom-right (see
// AppendPageQuads for the triangles). Positions in the style's output units, y up; uvs with
// their origin at the atlas page's bottom-left.
struct TextMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<TextQuad> quads;
    Vec2 boundsMin{0.0f}, boundsMax{0.0f};  // of the quads; both zero when there are none
    uint64_t atlasGeneration = 0;           // atlas generation the uvs belong to

    size_t vertexCount() const { return positions.size(); }
    void Clear();
};

// Lays out `shaped` (shaped with `font`, whose metrics set the line height) into `out`.
void BuildTextMesh(const ShapedText& shaped, const Font& font, GlyphAtlas& atlas, const TextStyle& style,
                   TextMesh& out);

// Appends the quads of `mesh` whose pixels are on atlas page `page` to `out` as renderer
// vertices (positions unchanged) and two triangles each, in the order the software renderer blits.
void AppendPageQuads(const TextMesh& mesh, int page, Mesh& out);

// Number of quads drawing the first `characters` UTF-16 units (a quad counts once it starts
// inside them), so colouring quads 0..n-1 colours exactly those characters.
int QuadsForCharacters(const TextMesh& mesh, int characters);

// One piece of text with its mesh: the state behind a text component. Changing the text,
// font, direction or style marks it dirty; Rebuild() re-lays it out and resets the vertex
// colours to the style colour. SetVertexColors lasts until the next rebuild.
class TextBlock {
public:
    void SetText(const std::string& text);  // copies only when the text changed
    void SetFont(std::shared_ptr<Font> font);
    void SetDirection(TextDirection direction);
    void SetStyle(const TextStyle& style);
    const std::string& text() const { return text_; }
    const std::shared_ptr<Font>& font() const { return font_; }
    const TextStyle& style() const { return style_; }
    TextDirection direction() const { return direction_; }

    // True when the mesh no longer matches the inputs (or the atlas was cleared).
    bool NeedsRebuild(const GlyphAtlas& atlas) const;
    // Shapes and lays out now. Without a font the mesh is empty. `keepVertexColors` carries the
    // current vertex colours over when the vertex count stays the same (a layout-only change).
    void Rebuild(TextShaper& shaper, GlyphAtlas& atlas, bool keepVertexColors = false);

    const TextMesh& mesh() const { return mesh_; }
    const ShapedText& shaped() const { return shaped_; }
    size_t vertexCount() const { return mesh_.vertexCount(); }
    std::span<const Color> vertexColors() const { return mesh_.colors; }
    // Copies min(size) colours over the mesh's; returns false when the sizes differ.
    bool SetVertexColors(std::span<const Color> colors);

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    TextStyle style_;
    TextDirection direction_ = TextDirection::Auto;
    bool dirty_ = true;
    ShapedText shaped_;
    TextMesh mesh_;
};

}  // namespace engine
