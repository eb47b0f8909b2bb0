#pragma once
// Evaluates every enabled animator once per frame, after late update, on the engine clock.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animator;

class AnimSystem : public System {
public:
    explicit AnimSystem(Engine& engine);
    void LateUpdate() override;

    // In enable order, which is the evaluation order. Safe to call while evaluating.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return animators_.size(); }

private:
    Engine& engine_;
    int64_t lastUs_ = 0;
    bool iterating_ = false;
    bool holes_ = false;
    std::vector<Animator*> animators_;
};

}  // namespace engine
