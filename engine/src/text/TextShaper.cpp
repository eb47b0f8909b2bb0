#include "engine/text/TextShaper.h"

#include <fribidi.h>

#include <algorithm>

#include "FontImpl.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {

bool IsZwj(char32_t c) {
    return c == 0x200D;
}

// Characters that only modify the one before them and must stay in its font, or HarfBuzz
// cannot join an emoji sequence or apply a presentation selector.
bool ClingsToPrevious(char32_t c) {
    return IsZwj(c) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x20E3;
}

bool IsMark(hb_unicode_funcs_t* uf, char32_t c) {
    const auto cat = hb_unicode_general_category(uf, c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsRealScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

struct Segment {
    int start = 0, length = 0;  // code point range within the paragraph
    FriBidiLevel level = 0;
    int font = 0;  // index in the font chain
    hb_script_t script = HB_SCRIPT_COMMON;
    int firstGlyph = 0, glyphCount = 0;  // into Scratch::runGlyphs
    float width = 0;
};

struct RunGlyph {
    uint32_t glyphId;
    int cluster;                       // code point index within the paragraph
    float xOffset, yOffset, xAdvance;  // ems
};

}  // namespace

struct TextShaper::Scratch {
    DecodedText decoded;
    std::vector<FriBidiChar> chars;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<int> fontOf;
    std::vector<hb_script_t> scriptOf;
    std::vector<Segment> segments;
    std::vector<int> visual;  // segment indices in visual order
    std::vector<RunGlyph> runGlyphs;
    std::vector<int> boundaries;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_language_t arabic = hb_language_from_string("ar", -1);
    ~Scratch() { hb_buffer_destroy(buffer); }

    // The steps of shaping one paragraph (`len` code points at `para`); each fills the vectors
    // above that the next one reads. Shaping stays in logical order until PlaceGlyphs.
    // Bidi levels of the paragraph's characters; its base level.
    FriBidiLevel BidiLevels(const char32_t* para, int len, TextDirection direction);
    // A font of the chain and a script for every character; true when a glyph is missing.
    bool PickFontsAndScripts(const char32_t* para, int len, const std::vector<const Font*>& chain);
    // Runs of equal level, font and script, shaped by HarfBuzz; true when a glyph is missing.
    bool ShapeSegments(int len, const std::vector<const Font*>& chain);
    // The segments' visual order (rule L2) and every glyph's logical rank, counted on from
    // `logicalCounter` across paragraphs.
    void OrderSegments(int& logicalCounter);
    // The glyphs placed left to right into `out` as one line; the line's width.
    float PlaceGlyphs(ShapedText& out, const std::vector<const Font*>& chain, const std::vector<int>& u16,
                      int paraStart);
    // A glyph covers its cluster up to the next cluster start (or its line's end).
    void ClusterEnds(ShapedText& out);
};

TextShaper::TextShaper() : s_(std::make_unique<Scratch>()) {}
TextShaper::~TextShaper() = default;

ShapedText TextShaper::Shape(std::string_view utf8, const Font& font, TextDirection direction) {
    ShapedText out;
    Shape(utf8, font, direction, out);
    return out;
}

void TextShaper::Shape(std::string_view utf8, const Font& font, TextDirection direction, ShapedText& out) {
    Scratch& s = *s_;
    out.glyphs.clear();
    out.lines.clear();
    out.missingGlyphs = false;
    DecodeUtf8(utf8, s.decoded);
    const std::u32string& cps = s.decoded.codePoints;
    const std::vector<int>& u16 = s.decoded.utf16Start;
    out.utf16Length = s.decoded.utf16Length();
    const std::vector<const Font*>& chain = font.Chain();
    int logicalCounter = 0;

    const int total = static_cast<int>(cps.size());
    for (int paraStart = 0; paraStart <= total;) {
        int paraEnd = paraStart;
        while (paraEnd < total && cps[paraEnd] != U'\n') ++paraEnd;
        const int next = paraEnd + 1;
        int len = paraEnd - paraStart;
        if (len > 0 && cps[paraStart + len - 1] == U'\r') --len;  // CRLF
        const char32_t* para = cps.data() + paraStart;

        ShapedLine line;
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        line.charStart = u16[paraStart];
        line.charEnd = u16[paraStart + len];
        line.rtl = s.BidiLevels(para, len, direction) % 2 == 1;
        if (s.PickFontsAndScripts(para, len, chain)) out.missingGlyphs = true;
        if (s.ShapeSegments(len, chain)) out.missingGlyphs = true;
        s.OrderSegments(logicalCounter);
        line.width = s.PlaceGlyphs(out, chain, u16, paraStart);
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.lines.push_back(line);
        paraStart = next;
        if (paraEnd == total) break;
    }
    s.ClusterEnds(out);
}

FriBidiLevel TextShaper::Scratch::BidiLevels(const char32_t* para, int len, TextDirection direction) {
    // FriBidi only splits the line into level runs; shaping stays logical.
    chars.assign(para, para + len);
    types.resize(len);
    brackets.resize(len);
    levels.assign(len, 0);
    FriBidiParType base = direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                          : direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                    : FRIBIDI_PAR_ON;
    FriBidiLevel baseLevel = base == FRIBIDI_PAR_RTL ? 1 : 0;
    if (len > 0) {
        fribidi_get_bidi_types(chars.data(), len, types.data());
        fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
            std::fill(levels.begin(), levels.end(), baseLevel);
        } else {
            baseLevel = FRIBIDI_IS_RTL(base) ? 1 : 0;
        }
        // Trailing spaces take the paragraph level (rule L1), so they sit at its end.
        for (int i = len - 1; i >= 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i]); --i) levels[i] = baseLevel;
    } else if (base == FRIBIDI_PAR_ON) {
        baseLevel = 0;
    }
    return baseLevel;
}

bool TextShaper::Scratch::PickFontsAndScripts(const char32_t* para, int len, const std::vector<const Font*>& chain) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    bool missing = false;
    fontOf.assign(len, 0);
    scriptOf.assign(len, HB_SCRIPT_COMMON);
    for (int i = 0; i < len; ++i) {
        const char32_t c = para[i];
        const int prev = i > 0 ? fontOf[i - 1] : -1;
        const char32_t after = i + 1 < len ? para[i + 1] : 0;
        int pick = -1;
        if (prev >= 0 && (ClingsToPrevious(c) || (IsZwj(para[i - 1]) && chain[prev]->HasGlyph(c)))) {
            pick = prev;
        } else if (after == 0xFE0F || after == 0xFE0E) {
            // A presentation selector asks for the colour (or the plain) form.
            const bool wantColor = after == 0xFE0F;
            for (size_t f = 0; f < chain.size() && pick < 0; ++f)
                if (chain[f]->isColor() == wantColor && chain[f]->HasGlyph(c)) pick = static_cast<int>(f);
        }
        // Marks, spaces, digits and punctuation stay in the run around them, except that a
        // colour font only keeps what asked for it (an emoji font also has digits, '#'...).
        if (pick < 0 && prev >= 0 && chain[prev]->HasGlyph(c) &&
            (IsMark(uf, c) || (!chain[prev]->isColor() && !IsRealScript(hb_unicode_script(uf, c)))))
            pick = prev;
        for (int pass = 0; pass < 2 && pick < 0; ++pass)
            for (size_t f = 0; f < chain.size() && pick < 0; ++f)
                if (chain[f]->isColor() == (pass == 1) && chain[f]->HasGlyph(c)) pick = static_cast<int>(f);
        if (pick < 0) {
            pick = prev >= 0 && ClingsToPrevious(c) ? prev : 0;
            if (!ClingsToPrevious(c) && c != U'\t') missing = true;
        }
        fontOf[i] = pick;
        scriptOf[i] = hb_unicode_script(uf, c);
    }
    // Common and inherited characters take the script before them (or after, at the start).
    hb_script_t carry = HB_SCRIPT_COMMON;
    for (int i = 0; i < len; ++i) {
        if (IsRealScript(scriptOf[i]))
            carry = scriptOf[i];
        else
            scriptOf[i] = carry;
    }
    carry = HB_SCRIPT_COMMON;
    for (int i = len - 1; i >= 0; --i) {
        if (IsRealScript(scriptOf[i]))
            carry = scriptOf[i];
        else
            scriptOf[i] = carry;
    }
    return missing;
}

bool TextShaper::Scratch::ShapeSegments(int len, const std::vector<const Font*>& chain) {
    bool missing = false;
    segments.clear();
    runGlyphs.clear();
    for (int i = 0; i < len;) {
        Segment seg;
        seg.start = i;
        seg.level = levels[i];
        seg.font = fontOf[i];
        seg.script = scriptOf[i];
        while (i < len && levels[i] == seg.level && fontOf[i] == seg.font && scriptOf[i] == seg.script) ++i;
        seg.length = i - seg.start;
        const bool rtl = seg.level % 2 == 1;
        hb_script_t script = seg.script;
        if (!IsRealScript(script)) script = rtl ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN;

        hb_buffer_t* buf = buffer;
        hb_buffer_clear_contents(buf);
        // The whole line goes in as context so joining sees across run edges.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(chars.data()), len, static_cast<unsigned>(seg.start),
                            seg.length);
        hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, script);
        hb_buffer_set_language(buf, script == HB_SCRIPT_ARABIC ? arabic : hb_language_get_default());
        // One cluster per character keeps each mark apart from its base.
        hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        unsigned flags = HB_BUFFER_FLAG_DEFAULT;
        if (seg.start == 0) flags |= HB_BUFFER_FLAG_BOT;
        if (i == len) flags |= HB_BUFFER_FLAG_EOT;
        hb_buffer_set_flags(buf, static_cast<hb_buffer_flags_t>(flags));
        const Font::Impl& fi = chain[seg.font]->impl();
        hb_shape(fi.hbFont, buf, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        const float em = 1.0f / static_cast<float>(fi.unitsPerEm);
        seg.firstGlyph = static_cast<int>(runGlyphs.size());
        seg.glyphCount = static_cast<int>(count);
        for (unsigned g = 0; g < count; ++g) {
            if (info[g].codepoint == 0) missing = true;
            runGlyphs.push_back({info[g].codepoint, static_cast<int>(info[g].cluster), pos[g].x_offset * em,
                                 pos[g].y_offset * em, pos[g].x_advance * em});
            seg.width += pos[g].x_advance * em;
        }
        segments.push_back(seg);
    }
    return missing;
}

void TextShaper::Scratch::OrderSegments(int& logicalCounter) {
    // From the highest level down to the lowest odd one, reverse every stretch at that level
    // or above.
    const int segCount = static_cast<int>(segments.size());
    visual.resize(segCount);
    for (int k = 0; k < segCount; ++k) visual[k] = k;
    int maxLevel = 0, minLevel = 255;
    for (const Segment& seg : segments) {
        maxLevel = std::max<int>(maxLevel, seg.level);
        minLevel = std::min<int>(minLevel, seg.level);
    }
    const int lowestOdd = minLevel | 1;
    for (int lvl = maxLevel; lvl >= lowestOdd; --lvl) {
        for (int k = 0; k < segCount;) {
            if (segments[visual[k]].level < lvl) {
                ++k;
                continue;
            }
            int e = k;
            while (e < segCount && segments[visual[e]].level >= lvl) ++e;
            std::reverse(visual.begin() + k, visual.begin() + e);
            k = e;
        }
    }

    // Logical ranks: segments in logical order, each run's glyphs in logical order (a
    // right-to-left run comes out of HarfBuzz reversed, marks before their base).
    std::vector<int>& rank = boundaries;  // reused as scratch, rebuilt by ClusterEnds
    rank.assign(runGlyphs.size(), 0);
    for (const Segment& seg : segments) {
        const bool rtl = seg.level % 2 == 1;
        for (int g = 0; g < seg.glyphCount; ++g)
            rank[seg.firstGlyph + (rtl ? seg.glyphCount - 1 - g : g)] = logicalCounter++;
    }
}

float TextShaper::Scratch::PlaceGlyphs(ShapedText& out, const std::vector<const Font*>& chain,
                                       const std::vector<int>& u16, int paraStart) {
    const std::vector<int>& rank = boundaries;
    float pen = 0;
    for (int v : visual) {
        const Segment& seg = segments[v];
        for (int g = 0; g < seg.glyphCount; ++g) {
            const RunGlyph& rg = runGlyphs[seg.firstGlyph + g];
            ShapedGlyph& og = out.glyphs.emplace_back();
            og.font = chain[seg.font];
            og.glyphId = rg.glyphId;
            og.charStart = u16[paraStart + rg.cluster];
            og.logicalIndex = rank[seg.firstGlyph + g];
            og.line = static_cast<int>(out.lines.size());
            og.position = {pen + rg.xOffset, rg.yOffset};
            og.advance = rg.xAdvance;
            og.rtl = seg.level % 2 == 1;
            pen += rg.xAdvance;
        }
    }
    return pen;
}

void TextShaper::Scratch::ClusterEnds(ShapedText& out) {
    // Sort the unique cluster starts, so a ligature or merged mark spans every character it drew.
    boundaries.clear();
    for (const ShapedGlyph& g : out.glyphs) boundaries.push_back(g.charStart);
    for (const ShapedLine& l : out.lines) boundaries.push_back(l.charEnd);
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    for (ShapedGlyph& g : out.glyphs) {
        const int lineEnd = out.lines[g.line].charEnd;
        auto it = std::upper_bound(boundaries.begin(), boundaries.end(), g.charStart);
        g.charEnd = it == boundaries.end() ? lineEnd : std::min(*it, lineEnd);
        if (g.charEnd <= g.charStart) g.charEnd = g.charStart + 1;
    }
}

}  // namespace engine
