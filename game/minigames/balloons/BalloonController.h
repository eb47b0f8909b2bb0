#pragma once
// One balloon: it rises towards a point far above the screen, and when popped either carries its
// letter to the magnet (a right pop) or lets it fall away and is gone a second later (a wrong one).
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/tracing/Shape.h"

namespace game {

class EscapeLine;

class BalloonController : public engine::Component {
public:
    engine::Ref<Shape> letter;                                // set by the spawner
    float speed = 2;                                          // rising speed, units per second
    engine::Ref<engine::SpriteRenderer> letterImage;          // shows the letter's thumbnail
    engine::Ref<engine::SpriteRenderer> balloon;              // shows the balloon picture
    engine::Ref<engine::Transform> magnet;                    // set by the spawner
    engine::Ref<engine::ParticleSystem> popCorrectParticles;  // a right pop
    engine::Ref<engine::ParticleSystem> popWrongParticles;    // a wrong pop
    engine::Ref<engine::Animator> anim;                       // this object's, at start
    engine::Ref<engine::Rigidbody2D> rb;                      // this object's, at start
    bool dropLetterEnabled = false;                           // set by a wrong pop
    bool magnetLetterEnabled = false;                         // set by a right pop
    static constexpr float magentSpeed = 10;                  // units per second to the magnet
    static constexpr float dropMass = 100;                    // the falling letter's mass
    bool popped = false;                                      // a popped balloon ignores touches
    engine::Vec2 targetToFollow{0, 0};                        // where it rises to (world), at start
    engine::Ref<EscapeLine> escapeLine;  // set by the spawner: where it gets out of reach, if anywhere

    void FlyBalloon();
    // Lets the letter fall under gravity; the balloon is destroyed one second after the pop.
    void DropLetter();
    void MagnetLetter();
    void HandleCorrectTouchEvent();
    void HandleWrongTouchEvent();
    Shape* GetShape() const { return letter.Get(); }

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Pop(engine::ParticleSystem* particles);
    void MoveTowards(engine::Vec2 point, float step);
    // Fades the balloon near the escape line; false once it has reached the line and is gone.
    bool BelowEscapeLine();
    void SetOpacity(float a);
    bool destroyRequested_ = false;
    float opacity_ = 1;
};

}  // namespace game
