#pragma once
// Spawns the persistent manager objects (catalogues among them) once per run.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class SingletonManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> values;  // templates of persistent managers

    // The ShapesManager components of the templates in `values` (not of their live copies),
    // in order, skipping entries without one and entries named in `excluded`.
    std::vector<ShapesManager*> GetShapesManagers(const std::vector<std::string>& excluded = {}) const;

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
