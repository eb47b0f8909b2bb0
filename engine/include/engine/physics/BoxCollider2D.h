#pragma once
// A box collider, centred on `offset`, turned and scaled with its object.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};  // full width and height before scaling

    void BuildShape(const Affine2D& toBody, ColliderDef& def) override;
    bool ShapeChanged() const override { return BaseChanged() || !SameBits(size, builtSize_); }
    void Reflect(Reflector& r) override;

private:
    Vec2 builtSize_{1, 1};
};

}  // namespace engine
