#pragma once
// Shared helpers for render tests: mesh coverage without a renderer, colour comparison, plain colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Vertex.h"

namespace engine::test {

// True when some triangle of the mesh contains p (edges included).
inline bool MeshCovers(const Mesh& m, Vec2 p) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        auto side = [](Vec2 u, Vec2 v, Vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        bool neg = d1 < -1e-6f || d2 < -1e-6f || d3 < -1e-6f;
        bool pos = d1 > 1e-6f || d2 > 1e-6f || d3 > 1e-6f;
        if (!(neg && pos)) {
            // Skip degenerate triangles, which "contain" every point on their line.
            float area = std::fabs(side(a, b, c));
            if (area > 1e-9f) return true;
        }
    }
    return false;
}

inline std::string Str(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tol = 2.5f / 255.0f) {
    if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
        std::fabs(a.a - b.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

// The plain colours the render tests paint with.
inline constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack = Color::Black(),
                                                                                kWhite = Color::White();

}  // namespace engine::test
