#pragma once
// What every text component of an engine shares: the shaper, the glyph atlas with a texture per
// page, and fonts found by name with their fallback chain. Owned by the engine as a service.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextShaper.h"

namespace engine {

class AssetRegistry;
class Texture;

class TextService {
public:
    // `assets` (may be null) gives the content roots searched first for "fonts/NAME.ttf".
    explicit TextService(const AssetRegistry* assets = nullptr, int atlasPageSize = GlyphAtlas::kDefaultPageSize);
    ~TextService();

    TextShaper& shaper() { return shaper_; }
    // Clear it only between frames: a draw list still being built points at its page textures.
    GlyphAtlas& atlas() { return atlas_; }

    // The texture of atlas page `page`, brought up to date with the atlas first. Owned by the
    // service; valid until the atlas is cleared or the service ends. nullptr for a bad index.
    const Texture* PageTexture(int page);
    // Empties the atlas when it holds more than `pages` pages, so glyphs of every size a long
    // session ever showed do not pile up (each page also has its texture and GPU copy). Text
    // rebuilds its glyphs on its next draw; call it only between frames (a scene change).
    void TrimAtlas(int pages);

    // The file for a font name: "<root>/fonts/NAME.ttf" (or .otf) in each content root, then
    // "<folder>/NAME.ttf" in each of `fontFolders`. "" when none exists.
    std::string FindFontFile(const std::string& name) const;
    // A new font loaded by name, with the fallbacks of `fallbackNames` (minus itself) attached.
    // nullptr and `error` (naming the font and the folders searched) when it cannot be loaded.
    std::shared_ptr<Font> LoadFont(const std::string& name, std::string& error);

    // System folders searched after the content roots.
    std::vector<std::string> fontFolders{"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                                         "/usr/share/fonts/truetype"};
    // Fonts every loaded font falls back to, in order: Latin, Arabic, colour emoji.
    std::vector<std::string> fallbackNames{"NotoSans-Bold", "NotoSansArabic-Bold", "NotoColorEmoji"};

private:
    std::shared_ptr<Font> Fallback(const std::string& name);

    const AssetRegistry* assets_;
    TextShaper shaper_;
    GlyphAtlas atlas_;
    uint64_t atlasGeneration_ = 0;
    std::vector<std::shared_ptr<Texture>> pageTextures_;
    // Fallback fonts have no fallbacks of their own, so chains never form ownership cycles.
    std::unordered_map<std::string, std::shared_ptr<Font>> fallbacks_;
};

}  // namespace engine
