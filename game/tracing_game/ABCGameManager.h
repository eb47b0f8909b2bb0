#pragma once
// The tracing scene's controller. Only the fields the letters read live here so far.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class CompoundShape;

class ABCGameManager : public engine::Component {
public:
    static inline engine::Ref<ABCGameManager> instance;  // the live controller, first one wins

    bool animateNumbersOnStart = true;     // number markers glide in when a single letter starts
    engine::Ref<engine::Object> linePrefab;  // stroke template the paths copy in LINE mode
    engine::Ref<CompoundShape> compoundShape;  // the word shown, or none for a single letter

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);
};

}  // namespace game
