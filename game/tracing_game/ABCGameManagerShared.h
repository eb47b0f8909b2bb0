#pragma once
// Small helpers the controller's source files share (ABCGameManager*.cpp); not for other code.
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "game/common/AudioSources.h"
#include "game/tracing/ShapesManager.h"

namespace game::abc_detail {

inline engine::Engine& Eng() {
    return engine::Engine::Current();
}

inline AudioSources* Sounds() {
    return AudioSources::instance.Get();
}

inline bool LineMode() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    return catalogue && catalogue->tracingMode == ShapesManager::TracingMode::LINE;
}

inline engine::Color FirstKeyColour(const engine::Gradient& g) {
    return g.colorKeys.empty() ? engine::Color::White() : g.colorKeys.front().color;
}

// The radial and linear fills read the mouse position with every component kept.
inline engine::Vec3 MouseWorldPoint() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint(engine::Input::mousePosition()) : engine::Vec3{0, 0, 0};
}

inline float Distance2D(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.y - b.y));
}

}  // namespace game::abc_detail
