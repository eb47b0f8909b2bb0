/*
 * Looks up font files by name, loads them with their fallback fonts, and keeps one texture per
 * glyph atlas page for drawing. LoadFont finds the file, then attaches each configured fallback,
 * which is loaded once and shared between fonts. PageTexture works lazily: a page gets its texture
 * when first asked for and is refreshed only after new glyphs were drawn. The atlas generation
 * ties the two caches together, so textures from before a clear are not served afterwards.
 */
#include "engine/text/TextService.h"

#include <cstring>
#include <filesystem>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

TextService::TextService(const AssetRegistry* assets, int atlasPageSize) : assets_(assets), atlas_(atlasPageSize) {}

TextService::~TextService() = default;

const Texture* TextService::PageTexture(int page) {
    // Page indices start over after a clear, so textures of an older generation must go before any
    // index is used.
    if (atlasGeneration_ != atlas_.generation()) {
        pageTextures_.clear();
        atlasGeneration_ = atlas_.generation();
    }
    if (page < 0 || page >= atlas_.pageCount()) return nullptr;
    if (static_cast<int>(pageTextures_.size()) < atlas_.pageCount()) pageTextures_.resize(atlas_.pageCount());
    std::shared_ptr<Texture>& tex = pageTextures_[page];
    const AtlasPage& pg = atlas_.page(page);
    if (!tex) {
        tex = Texture::CreateShared(pg.width, pg.height, pg.pixels, false, "text atlas " + std::to_string(page));
        atlas_.MarkClean(page);
    } else if (pg.dirty) {
        // The glyphs were drawn straight into the texture's pixels.
        tex->PixelsChanged();
        atlas_.MarkClean(page);
    }
    return tex.get();
}

void TextService::TrimAtlas(int pages) {
    // All or nothing: with a limit of 2, two pages stay untouched, while a third empties the whole
    // atlas.
    if (atlas_.pageCount() <= pages) return;
    atlas_.Clear();
    pageTextures_.clear();
    atlasGeneration_ = atlas_.generation();
}

std::string TextService::FindFontFile(const std::string& name) const {
    namespace fs = std::filesystem;
    // The registry is tried with both extensions before any folder, so an .otf in the content wins
    // over a .ttf in fontFolders.
    if (name.empty()) return "";
    std::error_code ec;
    for (const char* ext : {".ttf", ".otf"}) {
        if (assets_) {
            const std::string found = assets_->Resolve("fonts/" + name + ext);
            if (!found.empty()) return found;
        }
    }
    for (const std::string& folder : fontFolders)
        for (const char* ext : {".ttf", ".otf"}) {
            const fs::path p = fs::path(folder) / (name + ext);
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    return "";
}

std::shared_ptr<Font> TextService::Fallback(const std::string& name) {
    if (auto it = fallbacks_.find(name); it != fallbacks_.end()) return it->second;
    std::shared_ptr<Font> font;
    const std::string path = FindFontFile(name);
    std::string error;
    if (path.empty())
        Log::Warning("text: fallback font '" + name + "' not found");
    else if (!(font = Font::Load(path, error, name)))
        Log::Warning("text: fallback font: " + error);
    // The map holds a reference, so a fallback outlives the fonts that use it.
    fallbacks_[name] = font;  // absent ones are remembered too, so they warn once
    return font;
}

std::shared_ptr<Font> TextService::LoadFont(const std::string& name, std::string& error) {
    const std::string path = FindFontFile(name);
    if (path.empty()) {
        error = "font '" + name + "' not found (looked for fonts/" + name + ".ttf in the content folders";
        for (const std::string& f : fontFolders) error += ", " + f;
        error += ")";
        return nullptr;
    }
    std::shared_ptr<Font> font = Font::Load(path, error, name);
    if (!font) {
        error = "font '" + name + "': " + error;
        return nullptr;
    }
    // Fallbacks are optional: one that can't be loaded is skipped and the font still succeeds.
    // They get no fallbacks of their own here, so two listed names cannot load each other
    // endlessly.
    for (const std::string& fb : fallbackNames)
        if (fb != name)
            if (auto f = Fallback(fb)) font->AddFallback(std::move(f));
    return font;
}

}  // namespace engine
