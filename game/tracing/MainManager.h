#pragma once
// The app's persistent main object: when it starts it makes its default catalogue current.
#include "engine/core/Component.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class MainManager : public engine::Component {
public:
    static inline engine::Ref<MainManager> Instance;  // the live manager, first one wins
    engine::Ref<ShapesManager> defaultShapesManager;  // set in the scene

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);
};

}  // namespace game
