/*
 * Turns shaped text into coloured, textured quads and keeps them up to date. TextBlock's setters
 * mark it dirty only on a real change, and Rebuild then shapes the text and calls BuildTextMesh,
 * which fetches each glyph from the atlas and places it by alignment. A changed atlas generation
 * also calls for a rebuild. Each quad owns four consecutive entries in positions, uvs and colors,
 * and AppendPageQuads relies on this when it copies out the quads of one page.
 */
#include "engine/text/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/render/Vertex.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

// Leaves atlasGeneration alone; callers set it themselves.
void TextMesh::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    quads.clear();
    boundsMin = boundsMax = Vec2(0.0f);
}

void BuildTextMesh(const ShapedText& shaped, const Font& font, GlyphAtlas& atlas, const TextStyle& style,
                   TextMesh& out) {
    out.Clear();
    // Set before the early return, so that empty text does not look stale on every check.
    out.atlasGeneration = atlas.generation();
    // Written as a negation so that a NaN size is rejected too.
    if (!(style.size > 0) || shaped.glyphs.empty()) return;
    // Size 24 at 1.5 pixels per unit rasterises at 36, and k below becomes 24 / 36, which scales
    // the bitmap back to 24 units.
    const int px = std::clamp(static_cast<int>(std::lround(style.size * std::max(style.pixelsPerUnit, 0.0f))), 1,
                              GlyphAtlas::kMaxPixelSize);
    const float k = style.size / static_cast<float>(px);  // output units per raster pixel
    const FontMetrics& m = font.metrics();
    const float size = style.size;
    const float lineHeight = m.LineHeight() * size * style.lineSpacing;
    const int lineCount = static_cast<int>(shaped.lines.size());

    const Vec2 rmin = style.rectMin, rmax = style.rectMax;
    const float blockHeight = (m.ascender - m.descender) * size + (lineCount - 1) * lineHeight;
    float firstBaseline = 0;
    switch (style.vertical) {
        case VerticalAlignment::Top:
            firstBaseline = rmax.y - m.ascender * size;
            break;
        case VerticalAlignment::Bottom:
            firstBaseline = rmin.y + blockHeight - m.ascender * size;
            break;
        case VerticalAlignment::Middle:
            // Continuing those numbers in a rectangle from -20 to 20: 0 + 11.5 - 9 = 2.5, so the
            // text spans 11.5 down to -11.5.
            firstBaseline = (rmin.y + rmax.y) * 0.5f + blockHeight * 0.5f - m.ascender * size;
            break;
    }

    // Glyphs come left to right; quads go out in logical order.
    const size_t n = shaped.glyphs.size();
    thread_local std::vector<int> order;
    order.assign(n, -1);
    // Inverts the mapping, so order[logical] is the glyph's visual position. Each logicalIndex
    // must be below n, as it is used unchecked.
    for (size_t i = 0; i < n; ++i) order[shaped.glyphs[i].logicalIndex] = static_cast<int>(i);

    out.positions.reserve(n * 4);
    out.uvs.reserve(n * 4);
    out.colors.reserve(n * 4);
    out.quads.reserve(n);
    // Colour glyphs keep their own colours and take only the opacity of the style.
    const Color tintless{1, 1, 1, style.color.a};
    bool first = true;
    for (int gi : order) {
        if (gi < 0) continue;
        const ShapedGlyph& g = shaped.glyphs[gi];
        const AtlasGlyph& ag = atlas.Get(*g.font, g.glyphId, px);
        // Glyphs without a page, such as spaces, get no quad, so there can be fewer quads than
        // glyphs.
        if (ag.page < 0) continue;
        const ShapedLine& line = shaped.lines[g.line];
        const float lineWidth = line.width * size;
        float x0 = rmin.x;
        if (style.horizontal == HorizontalAlignment::Center)
            x0 = (rmin.x + rmax.x - lineWidth) * 0.5f;
        else if (style.horizontal == HorizontalAlignment::Right)
            x0 = rmax.x - lineWidth;
        // y points up, so later lines are subtracted.
        const float baseline = firstBaseline - g.line * lineHeight;

        // Shaped positions are in ems and scale by size; atlas offsets are in raster pixels and
        // scale by k.
        const float left = x0 + g.position.x * size + ag.left * k;
        const float right = left + ag.width * k;
        const float top = baseline + g.position.y * size + ag.top * k;
        const float bottom = top - ag.height * k;
        // Corners run bottom-left, top-left, top-right, bottom-right. The uvs and the index order
        // in AppendPageQuads must match.
        out.positions.insert(out.positions.end(), {{left, bottom}, {left, top}, {right, top}, {right, bottom}});
        out.uvs.insert(out.uvs.end(), {ag.uvMin, {ag.uvMin.x, ag.uvMax.y}, ag.uvMax, {ag.uvMax.x, ag.uvMin.y}});
        const Color c = ag.color ? tintless : style.color;
        out.colors.insert(out.colors.end(), {c, c, c, c});
        out.quads.push_back({g.charStart, g.charEnd, ag.page, ag.color});

        const Vec2 lo{left, bottom}, hi{right, top};
        // The first quad replaces the zero bounds left by Clear, which would otherwise pull the
        // origin into the box.
        out.boundsMin = first ? lo : glm::min(out.boundsMin, lo);
        out.boundsMax = first ? hi : glm::max(out.boundsMax, hi);
        first = false;
    }
}

void AppendPageQuads(const TextMesh& mesh, int page, Mesh& out) {
    for (size_t q = 0; q < mesh.quads.size(); ++q) {
        if (mesh.quads[q].page != page) continue;
        // Indices start after what `out` already holds, so quads can be added to a mesh that is
        // not empty.
        const uint32_t first = out.nextIndex();
        for (size_t v = q * 4; v < q * 4 + 4; ++v)
            out.vertices.push_back({mesh.positions[v], mesh.colors[v], mesh.uvs[v]});
        // Top-left first: the software renderer then blits the quad, ~8x faster than its triangles.
        out.AddQuad(first + 1, first + 2, first + 3, first);
    }
}

int QuadsForCharacters(const TextMesh& mesh, int characters) {
    int n = 0;
    for (const TextQuad& q : mesh.quads) {
        // Stopping here relies on quads being in logical order. With charStart 0, 1 and 3, asking
        // for 3 characters gives 2 quads, the blank at 2 having none.
        if (q.charStart >= characters) break;
        ++n;
    }
    return n;
}

void TextBlock::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
}

void TextBlock::SetFont(std::shared_ptr<Font> font) {
    // Compares the pointer, not the font's contents.
    if (font == font_) return;
    font_ = std::move(font);
    dirty_ = true;
}

void TextBlock::SetDirection(TextDirection direction) {
    if (direction == direction_) return;
    direction_ = direction;
    dirty_ = true;
}

void TextBlock::SetStyle(const TextStyle& style) {
    const auto same = [](const TextStyle& a, const TextStyle& b) {
        return a.size == b.size && a.pixelsPerUnit == b.pixelsPerUnit && a.color == b.color &&
               a.horizontal == b.horizontal && a.vertical == b.vertical && a.lineSpacing == b.lineSpacing &&
               a.rectMin == b.rectMin && a.rectMax == b.rectMax;
    };
    if (same(style, style_)) return;
    style_ = style;
    dirty_ = true;
}

bool TextBlock::NeedsRebuild(const GlyphAtlas& atlas) const {
    // The second test catches an atlas that was cleared while the text itself stayed the same.
    return dirty_ || mesh_.atlasGeneration != atlas.generation();
}

void TextBlock::Rebuild(TextShaper& shaper, GlyphAtlas& atlas, bool keepVertexColors) {
    dirty_ = false;
    thread_local std::vector<Color> kept;
    // Copied out first because building the mesh clears the colours.
    if (keepVertexColors) kept = mesh_.colors;
    // Without a font the mesh is emptied but still stamped with the current generation, so it is
    // not rebuilt again until something changes.
    if (!font_) {
        shaped_ = ShapedText{};
        mesh_.Clear();
        mesh_.atlasGeneration = atlas.generation();
        return;
    }
    shaper.Shape(text_, *font_, direction_, shaped_);
    BuildTextMesh(shaped_, *font_, atlas, style_, mesh_);
    // Kept colours return only if the vertex count is unchanged; otherwise the fresh style colours
    // stand.
    if (keepVertexColors && kept.size() == mesh_.colors.size()) mesh_.colors.swap(kept);
}

// On a size mismatch the overlapping part is still written and false is returned. The block is not
// marked dirty, so these colours last until a rebuild that does not keep them.
bool TextBlock::SetVertexColors(std::span<const Color> colors) {
    const size_t n = std::min(colors.size(), mesh_.colors.size());
    std::copy_n(colors.begin(), n, mesh_.colors.begin());
    return colors.size() == mesh_.colors.size();
}

}  // namespace engine
