#pragma once
// The guide curve of a stroke: the guide points in tracing order, and the smooth world-space
// polyline through them that the guiding hand walks and the radial fill turns around.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/tracing/Bezier.h"

namespace game {

class Curve : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> points;  // guide points, set in the scene
    std::vector<engine::Vec3> bezierPoints;              // world polyline, computed by Init()
    float smoothness = 0.3f;                             // tangent scale when smoothing
    float pointColliderRadius = 1.0f;                    // radius of the guide points' hit areas
    engine::Vec3 centroid{0, 0, 0};                      // mean x, y of bezierPoints, z = 0
    static inline Bezier bezier;                         // shared by every curve (main thread)
    bool initialized = false;

    // Computes the polyline and centroid once (drops empty guide-point entries for good).
    void Init();
    // Recomputes after the letter moved or scaled.
    void ReInit();
    bool IsIinitialized() const { return initialized; }
    const std::vector<engine::Vec3>& GetBezierPoints() const { return bezierPoints; }
    int GetBezierPointsCount() const { return static_cast<int>(bezierPoints.size()); }
    // The first / last guide point, or nullptr when there is none.
    engine::Transform* GetFirstPoint() const;
    engine::Transform* GetLastPoint() const;
    void DisablePoints();
    // Shows or hides guide point `pointIndex`; indices outside the list are ignored.
    void SetPointActiveValue(bool value, int pointIndex);

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
