#pragma once
// A circle collider; its radius grows with the larger of the object's two scales.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // world units before scaling

    void BuildShape(const Affine2D& toBody, ColliderDef& def) override;
    bool ShapeChanged() const override { return BaseChanged() || !SameBits(radius, builtRadius_); }
    void Reflect(Reflector& r) override;

private:
    float builtRadius_ = 0.5f;
};

}  // namespace engine
