#pragma once
// An object's place in the hierarchy: parent, children, and local position, rotation and scale.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class Object;

// 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty) with z carried by addition.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 Apply(const Vec3& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vec3 ApplyVector(const Vec3& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform : public Component {
public:
    Vec3 localPosition{0, 0, 0};
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vec3 localScale{1, 1, 1};

    void Reflect(Reflector& r) override;

    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    // Walks "A/B/C" below this transform; nullptr when a step is missing.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // worldPositionStays keeps the world placement (position, rotation, scale) across the move.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;

    Affine2D LocalMatrix() const;
    Affine2D LocalToWorld() const;
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    float rotation() const;  // world z angle, degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Vec3 TransformPoint(const Vec3& local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return WorldToLocal().Apply(world); }
    Vec3 TransformVector(const Vec3& v) const { return LocalToWorld().ApplyVector(v); }
    Vec3 right() const;
    Vec3 up() const;

    // Rect transforms (UI) override this to recompute localPosition from their layout.
    virtual bool isRect() const { return false; }
};

}  // namespace engine
