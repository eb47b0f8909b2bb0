/*
 * Draws a polyline through a list of points as one untextured stroke coloured by a gradient.
 * Callers edit the points, width and colours; Render drops z, picks how finely to round the arcs
 * and submits the mesh, with the points read in world space or in the object's own space.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; otherwise points below the new count keep their values.
    positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    // The list does not grow here, so SetPositionCount or SetPositions has to come first.
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer on '" + object().name + "': SetPosition index " + std::to_string(index) +
                   " out of range (positionCount " + std::to_string(positionCount()) + ")");
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer on '" + object().name + "': GetPosition index " + std::to_string(index) +
                   " out of range (positionCount " + std::to_string(positionCount()) + ")");
        return {0, 0, 0};
    }
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) {
    positions = points;
}

void LineRenderer::SetColors(const Color& start, const Color& end) {
    colorGradient.colorKeys = {{start, 0}, {end, 1}};
    colorGradient.alphaKeys = {{start.a, 0}, {end.a, 1}};
}

void LineRenderer::Render(RenderContext& ctx) {
    // The negated comparison also turns away a NaN width.
    if (positions.empty() || !(widthMultiplier > 0)) return;
    scratch_.clear();
    for (const Vec3& p : positions) scratch_.push_back({p.x, p.y});
    Affine2D model = useWorldSpace ? Affine2D{} : transform().LocalToWorld();
    // Enough arc steps for a round look at the size the stroke has on screen.
    float radiusPx = widthMultiplier * 0.5f * ctx.pixelsPerUnit() *
                     (useWorldSpace ? 1.0f : std::sqrt(std::fabs(model.a * model.d - model.b * model.c)));
    // A stroke 32 pixels wide has radius 16 and gets sqrt(16) * 1.5 = 6 steps; the clamp bounds
    // the cost of very wide strokes.
    int arc = std::clamp(static_cast<int>(std::sqrt(std::max(radiusPx, 0.0f)) * 1.5f), 2, 12);
    Mesh& m = ctx.scratch();
    // 1/128 of the gradient per flat piece: steps of under 2 of 255 in a full colour sweep.
    BuildLineStrip(scratch_, widthMultiplier, colorGradient, m, arc, ctx.preferFlatColors() ? 1.0f / 128 : 0.0f);
    ctx.DrawMesh(nullptr, m, model);
}

void LineRenderer::Reflect(Reflector& r) {
    r.Field("positions", positions);
    r.Field("widthMultiplier", widthMultiplier);
    r.Field("colorGradient", colorGradient);
    r.Field("materialName", materialName);
    r.Field("useWorldSpace", useWorldSpace);
    Renderer::Reflect(r);
}

}  // namespace engine
