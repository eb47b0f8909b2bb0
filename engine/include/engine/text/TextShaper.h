#pragma once
// Turns a UTF-8 string into positioned glyphs: lines split at '\n', each line split into
// bidirectional level runs and font runs, each run shaped in logical order, runs placed in
// visual order. Sizes are in ems (multiply by the font size), so one shaping serves any size.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;

enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct ShapedGlyph {
    const Font* font = nullptr;  // font of the chain that drew it; lives as long as the chain
    uint32_t glyphId = 0;        // 0 is the font's "missing" glyph
    int charStart = 0;           // logical UTF-16 range [charStart, charEnd) in the whole text
    int charEnd = 0;
    int logicalIndex = 0;  // rank in logical order (base before its marks), 0..n-1
    int line = 0;
    Vec2 position{0.0f};  // pen + offset in ems, from the line's left end, y up
    float advance = 0;    // ems
    bool rtl = false;     // shaped in a right-to-left run
};

struct ShapedLine {
    int firstGlyph = 0;  // glyphs of a line are contiguous and left to right
    int glyphCount = 0;
    int charStart = 0;  // UTF-16 range of the line, without its '\n'
    int charEnd = 0;
    float width = 0;   // ems
    bool rtl = false;  // resolved paragraph direction
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;  // visual order, line by line
    std::vector<ShapedLine> lines;    // at least one, even for empty text
    int utf16Length = 0;
    bool missingGlyphs = false;  // some character is in no font of the chain
};

// Holds reusable buffers: one shaper can serve every text of a thread.
class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // `font` and its fallbacks must outlive `out`'s glyph font pointers.
    void Shape(std::string_view utf8, const Font& font, TextDirection direction, ShapedText& out);
    ShapedText Shape(std::string_view utf8, const Font& font, TextDirection direction = TextDirection::Auto);

private:
    struct Scratch;
    std::unique_ptr<Scratch> s_;
};

}  // namespace engine
