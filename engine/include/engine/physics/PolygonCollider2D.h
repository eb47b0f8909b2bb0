#pragma once
// A polygon collider: one or more closed paths (concave ones are split into convex pieces), or,
// while `paths` is empty, the alpha outline of `sprite` (or, without one, of the sprite the
// object's SpriteRenderer draws; its flips are not followed).
#include <memory>

#include "engine/core/Asset.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonTools.h"
#include "engine/render/Sprite.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Path2D> paths;   // object frame, each implicitly closed, any winding
    Asset<Sprite> sprite;        // outline source when `paths` is empty
    int alphaThreshold = 128;    // outline: a pixel is solid from this alpha up (0..255)
    float outlineTolerance = 1;  // outline simplification, in sprite pixels

    int pathCount() const { return static_cast<int>(paths.size()); }
    // Empty when out of range.
    Path2D GetPath(int index) const;
    void SetPath(int index, Path2D points);  // grows the list as needed
    // Replaces `paths` by the sprite's outline (in the sprite's units, around its pivot).
    // False and a warning when the sprite has no readable pixels or nothing solid.
    bool CreateFromSprite(const Sprite& source);

    void BuildShape(const Affine2D& toBody, ColliderDef& def) override;
    bool ShapeChanged() const override;
    void Reflect(Reflector& r) override;

private:
    std::vector<Path2D> builtPaths_;
    const Sprite* builtSprite_ = nullptr;
    // The outline of the sprite last traced, reused while sprite and settings stay.
    const Sprite* tracedSprite_ = nullptr;
    uint64_t tracedTexture_ = 0;  // texture ids are never reused, unlike addresses
    uint64_t tracedVersion_ = 0;
    int tracedThreshold_ = -1;
    float tracedTolerance_ = -1;
    std::vector<Path2D> traced_;
    const std::vector<Path2D>& Outline();
    const Sprite* OutlineSource() const;
};

}  // namespace engine
