#pragma once
// One slot of the puzzle word: empty until the brick of its letter is placed in it. A tap on
// it speaks its letter (its sound source, wired to its button in the template).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "game/tracing/Shape.h"

namespace game {

class SlotController : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;  // the slot's own, taken at start
    engine::Ref<Shape> shape;                      // set by the puzzle controller
    engine::Ref<engine::Image> SlotImage;
    engine::Ref<engine::Image> letterHint;  // optional: a faint picture of the letter to match

    bool IsEmpty() const { return isEmpty_; }
    void SetIsEmpty(bool empty) { isEmpty_ = empty; }

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    bool isEmpty_ = true;
};

}  // namespace game
