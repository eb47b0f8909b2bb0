#pragma once
// The unit of every draw: triangles with a texture coordinate and a colour per vertex.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One triangle corner. `position` is in target pixels (origin bottom-left, y up) once it reaches
// a DrawList; builders emit it in their own local units first. `uv` runs 0..1 over the texture
// with its origin at the texture's bottom-left. `color` multiplies the texel (straight alpha).
struct Vertex {
    Vec2 position{0, 0};
    Color color;
    Vec2 uv{0, 0};
};

// A growable triangle list. Builders append to it, so a frame can reuse one mesh's storage.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, into `vertices`

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    uint32_t nextIndex() const { return static_cast<uint32_t>(vertices.size()); }
    // Two triangles a-b-c and a-c-d. With a = top-left, b = top-right, c = bottom-right on
    // screen, the software renderer draws an axis-aligned quad as one exact, fast blit; other
    // layouts go through its triangle path, which stretches the texture by one texel.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    // Triangles (first, first+i, first+i+1) for i in 1..count-2: a convex polygon or a wedge.
    void AddFan(uint32_t first, uint32_t count);
    // Triangles of a strip (first+i, first+i+1, first+i+2) for i in 0..count-3.
    void AddStrip(uint32_t first, uint32_t count);
};

// The same index patterns for callers that keep their own index arrays.
void AppendQuadIndices(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void AppendFanIndices(std::vector<uint32_t>& out, uint32_t first, uint32_t count);
void AppendStripIndices(std::vector<uint32_t>& out, uint32_t first, uint32_t count);

}  // namespace engine
