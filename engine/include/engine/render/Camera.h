#pragma once
// An orthographic 2D camera. Screen coordinates are pixels with the origin at the bottom-left
// (the engine's Screen size); world units map to pixels so that the view is
// 2 * orthographicSize units tall.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Nothing };
QUILLARY_ENUM(CameraClearFlags, "SolidColor", "Nothing")

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = -1;  // cameras draw in increasing depth

    // The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr
    // when there is none. Enabled means enabled and on an active object.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // Screen width / height.
    float aspect() const;
    // x, y in screen pixels; the result's z is the camera's z plus the given z.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The inverse: x, y in screen pixels, z the distance in front of the camera (world z - camera
    // z).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // World units to the pixels of a width x height target (y up). Uses the camera's position
    // and rotation, not its scale.
    Affine2D WorldToPixels(int width, int height) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;
};

}  // namespace engine
