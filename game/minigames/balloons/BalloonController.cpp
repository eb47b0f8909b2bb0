/*
 * Moves one balloon through its life: it rises until touched, then is either drawn to a magnet or
 * dropped and destroyed. The touch handlers share Pop and differ in their particles and in the
 * flag they set; OnUpdate reads those flags each frame to choose the movement. Only a rising
 * balloon is checked against the escape line, which fades it and removes it at the top.
 */
#include "game/minigames/balloons/BalloonController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/minigames/balloons/EscapeLine.h"
#include "game/tracing/Shape.h"

namespace game {

void BalloonController::OnStart() {
    // Far above the screen: the balloon rises out of sight well before it gets there.
    targetToFollow = {0, 2.0f * static_cast<float>(engine::Screen::height())};
    if (letter && letterImage) letterImage->sprite = letter->thumbnail;
    // Both are looked up on this object at the start, replacing any value set through Reflect.
    anim = object().GetComponent<engine::Animator>();
    rb = object().GetComponent<engine::Rigidbody2D>();
}

void BalloonController::OnUpdate() {
    if (dropLetterEnabled)
        DropLetter();
    else if (!magnetLetterEnabled)
        FlyBalloon();
    // Tested apart from the chain above, so the magnet also pulls when the drop flag is set.
    if (magnetLetterEnabled) MagnetLetter();
}

void BalloonController::MoveTowards(engine::Vec2 point, float step) {
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    const engine::Vec2 from{p.x, p.y};
    const engine::Vec2 d = point - from;
    const float distance = glm::length(d);
    // A step that would reach or pass the point lands on it, and a distance of 0 never gets to the
    // division. At distance 10 a step of 4 covers 0.4 of the way.
    const engine::Vec2 to = distance <= step || distance == 0 ? point : from + d * (step / distance);
    t.SetPosition({to.x, to.y, 0});
}

void BalloonController::FlyBalloon() {
    MoveTowards(targetToFollow, speed * engine::Time::deltaTime());
    // Checked after the move, so the test uses this frame's position.
    BelowEscapeLine();
}

bool BalloonController::BelowEscapeLine() {
    float line = 0;
    const EscapeLine* escape = escapeLine.Get();
    // Without a line, or one that gives no height, the balloon flies on and its opacity is left
    // alone.
    if (!escape || !escape->Height(line)) return true;
    // The top of the touch circle: no part of a balloon a finger can pop is ever above the line.
    float top = transform().position().y;
    if (const auto* circle = object().GetComponent<engine::CircleCollider2D>()) {
        const engine::Vec3 s = transform().lossyScale();
        // The offset scales with y but the radius with the larger axis: scale (1, 2), offset 0.5
        // and radius 1 put the top 1 + 2 = 3 above the centre.
        top += circle->offset.y * s.y + circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
    }
    if (top >= line) {
        object().SetActive(false);
        engine::Engine::Current().Destroy(&object());
        return false;
    }
    // In four steps: every opacity is a tinted copy of the pictures in the software renderer.
    const float left = (line - top) / std::max(escape->fadeDistance, 1e-3f);
    // Rounded up to quarters: 0.6 of the fade distance left gives ceil(2.4) / 4 = 0.75. `left` is
    // above 0 here, so the lowest opacity is 0.25.
    SetOpacity(left >= 1 ? 1.0f : std::ceil(left * 4) / 4);
    return true;
}

void BalloonController::SetOpacity(float a) {
    // The pictures' colours are written only when the opacity changes.
    if (a == opacity_) return;
    opacity_ = a;
    for (engine::SpriteRenderer* r : {balloon.Get(), letterImage.Get()})
        if (r) r->color.a = a;
}

void BalloonController::MagnetLetter() {
    if (!magnet) return;
    const engine::Vec3 m = magnet->position();
    MoveTowards({m.x, m.y}, magentSpeed * engine::Time::deltaTime());
}

void BalloonController::DropLetter() {
    if (rb) {
        // From here physics moves the body, as OnUpdate no longer calls FlyBalloon once the drop
        // flag is set.
        rb->bodyType = engine::BodyType::Dynamic;
        rb->mass = dropMass;
    }
    // One request: asking again every frame would only repeat the first.
    if (!destroyRequested_) {
        destroyRequested_ = true;
        engine::Engine::Current().Destroy(&object(), 1.0f);
    }
}

void BalloonController::Pop(engine::ParticleSystem* particles) {
    // A balloon popped while fading shows its pop and its letter whole.
    SetOpacity(1);
    if (anim) anim->SetBool("pop", true);
    if (particles) {
        particles->object().SetActive(true);
        particles->Play();
    }
    popped = true;
}

void BalloonController::HandleCorrectTouchEvent() {
    Pop(popCorrectParticles.Get());
    // Ends the flight: from the next OnUpdate the balloon heads for the magnet and skips the
    // escape line check.
    magnetLetterEnabled = true;
}

void BalloonController::HandleWrongTouchEvent() {
    Pop(popWrongParticles.Get());
    dropLetterEnabled = true;
}

void BalloonController::Reflect(engine::Reflector& r) {
    r.Field("letter", letter);
    r.Field("speed", speed);
    r.Field("letterImage", letterImage);
    r.Field("balloon", balloon);
    r.Field("magnet", magnet);
    r.Field("popCorrectParticles", popCorrectParticles);
    r.Field("popWrongParticles", popWrongParticles);
    r.Field("anim", anim);
    r.Field("rb", rb);
    r.Field("dropLetterEnabled", dropLetterEnabled);
    r.Field("magnetLetterEnabled", magnetLetterEnabled);
    r.Field("popped", popped);
    r.Field("targetToFollow", targetToFollow);
    r.Field("escapeLine", escapeLine);
    r.Method("FlyBalloon", &BalloonController::FlyBalloon);
    r.Method("DropLetter", &BalloonController::DropLetter);
    r.Method("MagnetLetter", &BalloonController::MagnetLetter);
    r.Method("HandleCorrectTouchEvent", &BalloonController::HandleCorrectTouchEvent);
    r.Method("HandleWrongTouchEvent", &BalloonController::HandleWrongTouchEvent);
}

}  // namespace game
