#pragma once
// A stroke through a list of points: round joins and caps, a gradient along its length.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;                   // world points, or local ones when !useWorldSpace
    float widthMultiplier = 1;                     // stroke width, in the points' units
    Gradient colorGradient;                        // 0 at the first point, 1 at the last
    std::string materialName = "Sprites/Default";  // the one material: vertex colour, alpha blended
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end.
    void SetPositionCount(int count);
    // Out-of-range indices log an error and change nothing (read as the origin).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points);
    // Both ends of the gradient (two colour keys, two alpha keys).
    void SetColors(const Color& start, const Color& end);

    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;

private:
    std::vector<Vec2> scratch_;
};

}  // namespace engine
