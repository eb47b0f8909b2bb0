/*
 * Builds sprites from a texture plus optional import settings kept in a JSON file beside the
 * image. LoadSpriteFile reads the settings, loads the texture with them and hands both to
 * SpriteFromSettings, which checks what can only be judged once the image size is known, then
 * calls Sprite::Create. Failures come back as a null sprite or false, with a message in the
 * caller's error string that names the file. A missing settings file is not a failure and gives
 * the defaults.
 */
#include "engine/render/Sprite.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    assert(texture);
    // The rect is worked out before the call because the texture is moved in the same argument
    // list, where the order of evaluation is not fixed.
    Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), r, {0.5f, 0.5f}, 100, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot,
                                       float pixelsPerUnit, std::string name) {
    assert(texture && pixelsPerUnit > 0);
    auto s = std::make_shared<Sprite>();
    // The fallback name is read from the texture before the next line moves the pointer away.
    s->name = name.empty() ? texture->name() : std::move(name);
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

// The rectangle around the pivot at the origin, with the pivot as a fraction of the size: a 2 x 1
// sprite with pivot (0.5, 0.5) gives x -1, y -0.5, width 2, height 1.
Rect Sprite::bounds() const {
    Vec2 sz = size();
    return {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
}

Rect Sprite::uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// Only the extension is replaced, so hero.png and hero.jpg in one folder share hero.json.
std::string SidecarPathFor(const std::string& imagePath) {
    std::filesystem::path p(imagePath);
    p.replace_extension(".json");
    return p.string();
}

namespace {
using nlohmann::json;

// An absent key is a success that leaves `out` as it was, which is how defaults survive. False
// means the key is there with the wrong type.
bool ReadNumber(const json& j, const char* key, float& out, const std::string& path, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        error = path + ": field '" + key + "' must be a number";
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// Takes exactly n numbers. A bad element stops the loop after earlier ones were written, so
// callers pass a local array and copy it over only on success.
bool ReadFloats(const json& j, const char* key, float* out, size_t n, const char* shape, const std::string& path,
                std::string& error) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() != n) {
        error = path + ": field '" + key + "' must be " + shape;
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            error = path + ": field '" + key + "' must be " + shape;
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

// Starts from the defaults and overwrites the fields present, one after another. After a failure
// `out` may hold the fields read so far, so it is not to be used.
bool ReadSpriteImportSettings(const std::string& jsonPath, SpriteImportSettings& out, std::string& error) {
    out = {};
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) return true;  // no sidecar: defaults
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off; a syntax error gives a discarded value instead,
    // tested next.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = jsonPath + ": not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = jsonPath + ": expected an object of import settings";
        return false;
    }
    if (!ReadNumber(j, "pixelsPerUnit", out.pixelsPerUnit, jsonPath, error)) return false;
    // Written as a negated comparison so that a NaN is refused too.
    if (!(out.pixelsPerUnit > 0)) {
        error = jsonPath + ": field 'pixelsPerUnit' must be greater than 0";
        return false;
    }
    // Seeded with the defaults because the key may be absent, and then these same values are
    // written back.
    float pivot[2] = {out.pivot.x, out.pivot.y};
    if (!ReadFloats(j, "pivot", pivot, 2, "[x, y]", jsonPath, error)) return false;
    out.pivot = {pivot[0], pivot[1]};
    if (j.contains("readable")) {
        if (!j["readable"].is_boolean()) {
            error = jsonPath + ": field 'readable' must be true or false";
            return false;
        }
        out.readable = j["readable"].get<bool>();
    }
    if (j.contains("rect")) {
        // Needs no starting values: the key is known to be present, so ReadFloats either fills all
        // four or fails.
        float r[4];
        if (!ReadFloats(j, "rect", r, 4, "[x, y, width, height]", jsonPath, error)) return false;
        if (r[2] <= 0 || r[3] <= 0) {
            error = jsonPath + ": field 'rect' must have a positive width and height";
            return false;
        }
        out.hasRect = true;
        out.rect = {r[0], r[1], r[2], r[3]};
    }
    if (j.contains("border")) {
        float b[4];
        if (!ReadFloats(j, "border", b, 4, "[left, bottom, right, top]", jsonPath, error)) return false;
        if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0) {
            error = jsonPath + ": field 'border' must not be negative";
            return false;
        }
        out.border = {b[0], b[1], b[2], b[3]};
    }
    if (j.contains("filterMode")) {
        const json& f = j["filterMode"];
        // Comparing JSON with a string is false for other types, so a number here ends in the
        // error branch as well.
        if (f == "Point")
            out.filterMode = FilterMode::Point;
        else if (f == "Bilinear")
            out.filterMode = FilterMode::Bilinear;
        else {
            error = jsonPath + ": field 'filterMode' must be \"Point\" or \"Bilinear\"";
            return false;
        }
    }
    return true;
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& imagePath, std::string& error) {
    SpriteImportSettings s;
    // Settings come first, since `readable` is needed to load the texture and a bad settings file
    // then costs no image decoding.
    if (!ReadSpriteImportSettings(SidecarPathFor(imagePath), s, error)) return nullptr;
    auto tex = Texture::Load(imagePath, error, s.readable);
    if (!tex) return nullptr;
    tex->filterMode = s.filterMode;
    return SpriteFromSettings(std::move(tex), s, SidecarPathFor(imagePath), imagePath, error);
}

std::shared_ptr<Sprite> SpriteFromSettings(std::shared_ptr<Texture> tex, const SpriteImportSettings& s,
                                           const std::string& sidecarPath, std::string name, std::string& error) {
    Rect r = s.hasRect ? s.rect : Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    // Edges may touch the image border: in a 100 wide image, x 60 with width 40 passes and width
    // 41 fails.
    if (r.x < 0 || r.y < 0 || r.xMax() > tex->width() || r.yMax() > tex->height()) {
        error = sidecarPath + ": field 'rect' lies outside the " + std::to_string(tex->width()) + "x" +
                std::to_string(tex->height()) + " image";
        return nullptr;
    }
    // Border holds left, bottom, right, top in x, y, z, w, so x + z is measured against the width
    // and y + w against the height. A sum equal to the size is allowed and leaves no middle.
    if (s.border.x + s.border.z > r.width || s.border.y + s.border.w > r.height) {
        error = sidecarPath + ": field 'border' is wider or taller than the sprite";
        return nullptr;
    }
    auto sprite = Sprite::Create(std::move(tex), r, s.pivot, s.pixelsPerUnit, std::move(name));
    sprite->border = s.border;
    return sprite;
}

}  // namespace engine
