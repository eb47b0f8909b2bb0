#pragma once
// Lays a snake's body along a path when the scene starts: one section (a copy of the section
// template) on each point one unit apart, turned along the direction of travel there.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PathCreator;

class Snake : public engine::Component {
public:
    engine::Ref<engine::Object> sectionPrefab;
    engine::Ref<PathCreator> creator;
    float delay = 0.5f;                                 // not read
    std::vector<engine::Ref<engine::Object>> sections;  // in path order
    std::vector<engine::Vec2> spacedPoints;
    std::vector<engine::Vec2> rotations;  // unit direction at each spaced point

    // Starts one CreateSection routine per spaced point, in order.
    void CreateSnake();
    // Creates the section for point `index`, placed and turned before it wakes.
    engine::Routine CreateSection(int index);

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
