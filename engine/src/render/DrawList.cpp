/*
 * Collects triangles into shared vertex and index arrays, divided into batches of one texture and
 * blend mode. RenderContext multiplies its view by the model matrix and hands both mesh and matrix
 * to the transforming overload, which appends through the plain one and then moves the new
 * vertices in place.
 */
#include "engine/render/DrawList.h"

#include <cassert>
#include <cmath>

namespace engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

DrawList::Batch& DrawList::BatchFor(const Texture* texture, BlendMode blend) {
    // Only the last batch can grow, which keeps submission order: textures A, B, A make three
    // batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend) {
        Batch b;
        b.texture = texture;
        b.blend = blend;
        b.firstVertex = static_cast<uint32_t>(vertices_.size());
        b.firstIndex = static_cast<uint32_t>(indices_.size());
        batches_.push_back(b);
    }
    return batches_.back();
}

void DrawList::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint32_t> indices, BlendMode blend) {
    if (vertices.empty() || indices.size() < 3) return;
    assert(indices.size() % 3 == 0);
    Batch& b = BatchFor(texture, blend);
    // Indices count from the batch's first vertex, so a second quad's index 0 becomes 4. This must
    // be read before vertexCount grows below.
    uint32_t base = b.vertexCount;
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) {
        assert(i < vertices.size());
        indices_.push_back(base + i);
    }
    b.vertexCount += static_cast<uint32_t>(vertices.size());
    b.indexCount += static_cast<uint32_t>(indices.size());
}

void DrawList::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint32_t> indices, const Affine2D& m, BlendMode blend) {
    if (vertices.empty() || indices.size() < 3) return;
    // Marks where the new vertices begin, so those appended by earlier calls are not transformed
    // again.
    size_t first = vertices_.size();
    DrawTriangles(texture, vertices, indices, blend);
    for (size_t i = first; i < vertices_.size(); ++i) {
        Vec2& p = vertices_[i].position;
        // Both coordinates are computed from the old p before either is overwritten.
        p = {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
    }
}

float RenderContext::pixelsPerUnit() const {
    // Mean axis scale: exact for the uniform scales cameras and canvases use.
    float sx = std::sqrt(view_.a * view_.a + view_.b * view_.b);
    float sy = std::sqrt(view_.c * view_.c + view_.d * view_.d);
    // Column lengths are unaffected by rotation; axis scales of 2 and 4 give 3.
    return 0.5f * (sx + sy);
}

void RenderContext::DrawMesh(const Texture* texture, const Mesh& mesh, const Affine2D& model, BlendMode blend) {
    list_->DrawTriangles(texture, mesh.vertices, mesh.indices, view_ * model, blend);
}

}  // namespace engine
