#pragma once
// A picture of the sorting game: it shows its word's picture, follows the finger while dragged,
// glides back to the spawn point after a failed drop, and celebrates a correct one.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace game::SortingImages {

class SortingItem : public engine::Component {
public:
    static constexpr float goHomeSpeed = 5;  // units per second

    engine::Ref<engine::SpriteRenderer> shapeImage;  // the picture; its object carries the grab collider
    engine::Ref<Shape> shape;                        // the letter the picture belongs to
    engine::Ref<WordExample> wordExample;
    engine::Ref<engine::ParticleSystem> correctEffect;  // played on a correct drop
    engine::Ref<engine::AudioSource> itemSpeech;        // this object's sound source
    engine::Vec2 homePos{0, 0};                         // where the picture glides to
    // Whether the picture glides towards homePos. A separate flag, so a spawn point at the
    // world origin still brings a dropped picture home.
    bool goingHome = false;
    engine::Ref<engine::Animator> anim;

    void PlayCorrect();
    // Stops gliding: the finger has it.
    void FollowUserTouch();
    void GoHome(engine::Vec2 position);
    // Says the word (on a tap, and when the picture first appears).
    void Speak();

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine SpeakWhenQuiet();
};

}  // namespace game::SortingImages
