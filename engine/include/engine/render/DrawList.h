#pragma once
// The submission API every renderer (and the text module) draws through. Draws are recorded in
// order into a DrawList; consecutive draws with the same texture and blend mode merge into one
// batch, and a RenderTarget replays the list.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Object.h"  // Affine2D
#include "engine/render/Vertex.h"

namespace engine {

class Texture;

enum class BlendMode {
    Alpha,     // straight alpha: dst = src * a + dst * (1 - a)
    Additive,  // dst = dst + src * a (sparkles, glows)
};

class DrawList {
public:
    struct Batch {
        const Texture* texture = nullptr;  // nullptr: plain vertex colour
        BlendMode blend = BlendMode::Alpha;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
    };

    void Clear();
    // Appends triangles whose positions are in target pixels (origin bottom-left, y up).
    // `indices` point into `vertices`, three per triangle. The texture is not owned: it must
    // outlive the list's next submission (in practice, the frame).
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       BlendMode blend = BlendMode::Alpha);
    // The same with every position mapped through `toPixels` first.
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       const Affine2D& toPixels, BlendMode blend = BlendMode::Alpha);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t triangleCount() const { return indices_.size() / 3; }

private:
    Batch& BatchFor(const Texture* texture, BlendMode blend);
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

// What a renderer sees while it draws: the list, the target size and where its units land.
class RenderContext {
public:
    // `scratch` (optional, owned by the caller) lends its storage to scratch(), so a frame
    // drawn through a fresh context does not allocate.
    RenderContext(DrawList& list, int targetWidth, int targetHeight, Mesh* scratch = nullptr)
        : list_(&list), width_(targetWidth), height_(targetHeight), scratch_(scratch ? scratch : &ownScratch_) {}

    DrawList& drawList() { return *list_; }
    // Later draws go to `list` (the render system starts a new list after a clear).
    void SetDrawList(DrawList& list) { list_ = &list; }
    int width() const { return width_; }    // target pixels
    int height() const { return height_; }  // target pixels

    // World (or canvas) units to target pixels for the renderers being drawn now; set by the
    // render system per camera or canvas.
    const Affine2D& view() const { return view_; }
    void SetView(const Affine2D& view) { view_ = view; }
    // Target pixels per world unit of the current view (for tessellation detail).
    float pixelsPerUnit() const;
    // The target blends colours across a triangle many times slower than it fills one colour
    // (the software renderer): renderers may prefer flat-coloured pieces.
    bool preferFlatColors() const { return preferFlatColors_; }
    void SetPreferFlatColors(bool on) { preferFlatColors_ = on; }

    // Positions already in target pixels.
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       BlendMode blend = BlendMode::Alpha) {
        list_->DrawTriangles(texture, vertices, indices, blend);
    }
    // Positions in the local space `model` maps to world units (e.g. transform().LocalToWorld()).
    void DrawMesh(const Texture* texture, const Mesh& mesh, const Affine2D& model, BlendMode blend = BlendMode::Alpha);
    // A cleared mesh for builders; valid until the next call.
    Mesh& scratch() {
        scratch_->Clear();
        return *scratch_;
    }

private:
    DrawList* list_;
    int width_, height_;
    Affine2D view_;
    bool preferFlatColors_ = false;
    Mesh ownScratch_;
    Mesh* scratch_;
};

}  // namespace engine
