/*
 * Turns vertex numbers into triangle lists, three indices a triangle, appended to what is already
 * there. Fans and strips of fewer than three vertices add nothing.
 */
#include "engine/render/Vertex.h"

namespace engine {

// The corners go round the edge in order; both triangles share the diagonal a to c.
void AppendQuadIndices(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

void AppendFanIndices(std::vector<uint32_t>& out, uint32_t first, uint32_t count) {
    // With first 10 and count 4 this gives 10, 11, 12 and 10, 12, 13.
    for (uint32_t i = 1; i + 1 < count; ++i) out.insert(out.end(), {first, first + i, first + i + 1});
}

void AppendStripIndices(std::vector<uint32_t>& out, uint32_t first, uint32_t count) {
    // Alternate the winding so every triangle faces the same way.
    for (uint32_t i = 0; i + 2 < count; ++i) {
        // Four vertices from 0 give 0, 1, 2 and then 2, 1, 3.
        if (i % 2 == 0)
            out.insert(out.end(), {first + i, first + i + 1, first + i + 2});
        else
            out.insert(out.end(), {first + i + 1, first + i, first + i + 2});
    }
}

void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AppendQuadIndices(indices, a, b, c, d);
}
void Mesh::AddFan(uint32_t first, uint32_t count) {
    AppendFanIndices(indices, first, count);
}
void Mesh::AddStrip(uint32_t first, uint32_t count) {
    AppendStripIndices(indices, first, count);
}

}  // namespace engine
