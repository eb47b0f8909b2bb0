/*
 * Holds an editable list of spline points and draws it as a strip of a given width, tinted and
 * optionally textured by a sprite. Point edits check their index, and a bad one is logged and
 * changes nothing.
 */
#include "engine/render/SpriteShapeController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"

namespace engine {

namespace {
bool InRange(int index, int count, const char* op) {
    if (index >= 0 && index < count) return true;
    Log::Error(std::string("Spline.") + op + ": index " + std::to_string(index) + " out of range (" +
               std::to_string(count) + " points)");
    return false;
}
}  // namespace

Vec3 Spline::GetPosition(int index) const {
    if (!InRange(index, GetPointCount(), "GetPosition")) return {0, 0, 0};
    return points[static_cast<size_t>(index)];
}

void Spline::SetPosition(int index, const Vec3& p) {
    if (InRange(index, GetPointCount(), "SetPosition")) points[static_cast<size_t>(index)] = p;
}

// An index equal to the count appends; testing it first keeps InRange from logging an error for
// it.
void Spline::InsertPointAt(int index, const Vec3& p) {
    if (index == GetPointCount() || InRange(index, GetPointCount(), "InsertPointAt"))
        points.insert(points.begin() + index, p);
}

void Spline::RemovePointAt(int index) {
    if (InRange(index, GetPointCount(), "RemovePointAt")) points.erase(points.begin() + index);
}

void SpriteShapeController::Render(RenderContext& ctx) {
    // One point makes no segment. The negated width test also turns away NaN.
    if (spline.points.size() < 2 || !(width > 0) || color.a <= 0) return;
    scratch_.clear();
    for (const Vec3& p : spline.points) scratch_.push_back({p.x, p.y});
    Mesh& m = ctx.scratch();
    BuildSplineStrip(scratch_, width, color, m, samplesPerSegment, !spline.isOpenEnded);
    const Sprite* s = sprite.Get();
    const Texture* tex = s && s->texture ? s->texture.get() : Texture::White().get();
    if (s && s->texture) {
        // Moves the strip's coordinates into the part of the texture the sprite covers. The white
        // fallback is a single texel and needs no such step.
        Rect uv = s->uvRect();
        for (Vertex& v : m.vertices) v.uv = uv.PointAt(v.uv);
    }
    ctx.DrawMesh(tex, m, transform().LocalToWorld());
}

void SpriteShapeController::Reflect(Reflector& r) {
    r.Field("spline", spline);
    r.Field("width", width);
    r.Field("color", color);
    r.Field("sprite", sprite);
    r.Field("samplesPerSegment", samplesPerSegment);
    Renderer::Reflect(r);
}

}  // namespace engine
