#pragma once
// A spline shape: a thick smooth band through movable control points (the game's wire), drawn
// with a sprite stretched along it or a plain colour.
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Control points in the shape object's local space.
struct Spline {
    std::vector<Vec3> points;
    bool isOpenEnded = true;

    int GetPointCount() const { return static_cast<int>(points.size()); }
    // Out-of-range indices log an error (reads give the origin).
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, const Vec3& point);
    void InsertPointAt(int index, const Vec3& point);
    void RemovePointAt(int index);
    void Clear() { points.clear(); }
    void Reflect(Reflector& r) {
        r.Field("points", points);
        r.Field("isOpenEnded", isOpenEnded);
    }
};

class SpriteShapeController : public Renderer {
public:
    Spline spline;
    float width = 0.2f;  // local units
    Color color;
    Asset<Sprite> sprite;  // stretched along the band; plain colour when unset
    int samplesPerSegment = 12;

    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;

private:
    std::vector<Vec2> scratch_;
};

}  // namespace engine
