#pragma once
// A font file loaded once: its shaping data and its rasteriser, plus the fonts to fall back to
// for characters it lacks (e.g. an Arabic font, then a Latin font, then a colour emoji font).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Vertical metrics as fractions of the em (multiply by the font size in any unit).
struct FontMetrics {
    float ascender = 0.8f;    // above the baseline, > 0
    float descender = -0.2f;  // below the baseline, < 0
    float lineGap = 0.0f;
    float LineHeight() const { return ascender - descender + lineGap; }
};

class Font {
public:
    // Reads a TrueType/OpenType file. On failure returns nullptr and sets `error` to a message
    // naming the file and the reason. `name` defaults to the file name without extension.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error, const std::string& name = "");
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const;
    const std::string& path() const;
    // Unique for the life of the process, never reused: safe as a cache key.
    uint32_t id() const;
    // A bitmap colour font (emoji): glyphs come as RGBA and are scaled to the text size.
    bool isColor() const;
    int unitsPerEm() const;
    const FontMetrics& metrics() const;

    bool HasGlyph(char32_t codePoint) const;
    // The font's default glyph for a code point (its isolated form), 0 when missing.
    uint32_t NominalGlyph(char32_t codePoint) const;

    // Fallbacks are searched in the order added, depth first; a font never repeats in a chain.
    void AddFallback(std::shared_ptr<Font> fallback);
    const std::vector<std::shared_ptr<Font>>& fallbacks() const;
    // Fonts holding each other as fallbacks keep each other alive until this is called.
    void ClearFallbacks();
    // This font, then its fallbacks. Pointers live as long as this font; the list is kept until
    // some font's fallbacks change, so shaping a text does not build it each time.
    const std::vector<const Font*>& Chain() const;

    struct Impl;  // FreeType + HarfBuzz handles, private to the module's sources
    Impl& impl() const { return *impl_; }

private:
    Font();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
