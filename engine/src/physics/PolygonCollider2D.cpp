/*
 * Supplies a polygon shape for a collider, either from paths set by hand or, when there are none,
 * from an outline traced around a sprite's solid pixels. Outline caches that trace together with
 * the sprite, texture and settings it came from. BuildShape copies the chosen paths into the
 * collider definition and remembers what it used. ShapeChanged later compares the current inputs
 * with that record and with the cache's key, so a new input has to be added to both sides.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

std::vector<Path2D> TraceSprite(const Sprite& s, int threshold, float tolerance) {
    const Texture* tex = s.texture.get();
    if (!tex || !tex->pixelData() || tex->width() <= 0 || tex->height() <= 0) return {};
    const int tw = tex->width(), th = tex->height();
    // Each size is clamped to what is left beyond its origin, so a rect hanging off the texture is
    // cut to the part that has pixels.
    const int x0 = std::clamp(int(std::lround(s.rect.x)), 0, tw);
    const int y0 = std::clamp(int(std::lround(s.rect.y)), 0, th);
    const int w = std::clamp(int(std::lround(s.rect.width)), 0, tw - x0);
    const int h = std::clamp(int(std::lround(s.rect.height)), 0, th - y0);
    if (w == 0 || h == 0) return {};
    // The rect counts rows from the bottom; the pixels are stored from the top.
    const uint8_t* topLeft = tex->pixelData() + (size_t(th - y0 - h) * tw + x0) * 4;
    OutlineOptions o;
    o.pixelsPerUnit = s.pixelsPerUnit;
    o.pivot = s.pivot;
    o.alphaThreshold = uint8_t(std::clamp(threshold, 0, 255));
    o.tolerancePixels = tolerance;
    // The stride is that of a full texture row, since w may cover only part of it.
    return TraceAlphaOutline(topLeft, w, h, o, tw * 4);
}

}  // namespace

Path2D PolygonCollider2D::GetPath(int index) const {
    return index >= 0 && index < pathCount() ? paths[size_t(index)] : Path2D{};
}

void PolygonCollider2D::SetPath(int index, Path2D points) {
    if (index < 0) return;
    // Growing fills the gap with empty paths: setting index 4 when there are two paths leaves 2
    // and 3 empty.
    if (size_t(index) >= paths.size()) paths.resize(size_t(index) + 1);
    paths[size_t(index)] = std::move(points);
}

// On failure the old paths stay untouched. On success the outline becomes an ordinary set of
// paths, so BuildShape no longer follows the sprite.
bool PolygonCollider2D::CreateFromSprite(const Sprite& source) {
    std::vector<Path2D> outline = TraceSprite(source, alphaThreshold, outlineTolerance);
    if (outline.empty()) {
        Log::Warning(object().Path() + " (PolygonCollider2D): sprite '" + source.name +
                     "' has no solid pixels to outline");
        return false;
    }
    paths = std::move(outline);
    return true;
}

// The collider's own sprite wins over the renderer's; the result is null when neither gives one.
const Sprite* PolygonCollider2D::OutlineSource() const {
    if (const Sprite* s = sprite.Get()) return s;
    const auto* renderer = object().GetComponent<SpriteRenderer>();
    return renderer ? renderer->sprite.Get() : nullptr;
}

const std::vector<Path2D>& PolygonCollider2D::Outline() {
    const Sprite* s = OutlineSource();
    const uint64_t texture = s && s->texture ? s->texture->id() : 0;
    const uint64_t version = s && s->texture ? s->texture->version() : 0;
    if (s != tracedSprite_ || texture != tracedTexture_ || version != tracedVersion_ ||
        alphaThreshold != tracedThreshold_ || outlineTolerance != tracedTolerance_) {
        traced_ = s ? TraceSprite(*s, alphaThreshold, outlineTolerance) : std::vector<Path2D>{};
        if (s && traced_.empty())
            Log::Warning(object().Path() + " (PolygonCollider2D): sprite '" + s->name +
                         "' has no solid pixels to outline");
        // The key is stored for an empty trace too, so the same unusable sprite is not traced and
        // reported again on the next call.
        tracedSprite_ = s;
        tracedTexture_ = texture;
        tracedVersion_ = version;
        tracedThreshold_ = alphaThreshold;
        tracedTolerance_ = outlineTolerance;
    }
    return traced_;
}

void PolygonCollider2D::BuildShape(const Affine2D& toBody, ColliderDef& def) {
    BaseBuilt();
    builtPaths_ = paths;
    // Null while explicit paths are in use, because the sprite then plays no part in the shape.
    builtSprite_ = paths.empty() ? OutlineSource() : nullptr;
    def.kind = ShapeKind::Polygon;
    const std::vector<Path2D>& source = paths.empty() ? Outline() : paths;
    // Over the paths already in def, so a rebuild reuses their storage.
    def.paths.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        Path2D& out = def.paths[i];
        out.clear();
        for (Vec2 v : source[i]) {
            // The offset is added before the transform, so it turns and scales with the collider.
            const Vec3 p = toBody.Apply({v.x + offset.x, v.y + offset.y, 0});
            out.push_back({p.x, p.y});
        }
    }
}

bool PolygonCollider2D::ShapeChanged() const {
    if (BaseChanged() || paths.size() != builtPaths_.size()) return true;
    // Bitwise, a path at a time: this runs for every polygon on every query.
    for (size_t i = 0; i < paths.size(); ++i) {
        const Path2D &a = paths[i], &b = builtPaths_[i];
        // An empty vector may hand out a null pointer, which memcmp must not be given. Comparing
        // bits also lets a NaN match itself, so it does not ask for a rebuild forever.
        if (a.size() != b.size() || (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) != 0))
            return true;
    }
    if (!paths.empty()) return false;
    // Outline from the sprite: a new sprite, new pixels or new outline settings.
    const Sprite* s = OutlineSource();
    // The traced fields were brought up to date by the Outline call in BuildShape, so they stand
    // for the settings of the built shape.
    return s != builtSprite_ || s != tracedSprite_ ||
           (s && s->texture && (s->texture->id() != tracedTexture_ || s->texture->version() != tracedVersion_)) ||
           alphaThreshold != tracedThreshold_ || !SameBits(outlineTolerance, tracedTolerance_);
}

void PolygonCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r.Field("paths", paths);
    r.Field("sprite", sprite);
    r.Field("alphaThreshold", alphaThreshold);
    r.Field("outlineTolerance", outlineTolerance);
}

}  // namespace engine
