#include "game/GameModule.h"

#include "engine/core/Engine.h"
#include "game/common/AudioSources.h"
#include "game/tracing/MainManager.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/SingletonManager.h"
#include "game/tracing/TransformScale.h"
#include "game/tracing/UserTraceInput.h"

namespace game {
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Persistent managers spawn and register before anything reads the current catalogue.
    registry.Register<SingletonManager>("SingletonManager", -300);
    registry.Register<ShapesManager>("ShapesManager", -200);
    registry.Register<MainManager>("MainManager", -150);
    registry.Register<UserTraceInput>("UserTraceInput", -150);
    registry.RegisterStatics("ShapesManager.Shape", [](engine::Reflector& r) {
        r.Static("selectedShapeID", ShapesManager::Shape::selectedShapeID);
    });
    registry.Register<AudioSources>("AudioSources", -100);
    registry.Register<TransformScale>("TransformScale");
}
}  // namespace game
