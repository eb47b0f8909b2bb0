/*
 * Moves an object from point to point along the bezier points of a curve and shows an image while
 * it travels. OnUpdate steps toward `target` each frame; on arrival it sets `reachedTarget` and
 * raises onReachNewPointEvent. Init subscribes NextPoint to that event: NextPoint advances
 * `current`, and MoveTo re-aims and clears the flag, which keeps the walk going. Without that
 * subscription the object would rest at the first point it reaches.
 */
#include "game/tracing/PathObjectMove.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/tracing/Curve.h"
#include "game/tracing/TransformScale.h"

namespace game {

// nextPointListener_ is not copied: its lambda captures the source object, and Init subscribes the
// copy for itself.
PathObjectMove::PathObjectMove(const PathObjectMove& o)
    : Component(o),
      curve(o.curve),
      image(o.image),
      transformScale(o.transformScale),
      moveOnStart(o.moveOnStart),
      allowLook(o.allowLook),
      target(o.target),
      speed(o.speed),
      lookSpeed(o.lookSpeed),
      reachedTarget(o.reachedTarget),
      minReachOffset(o.minReachOffset),
      followOffset(o.followOffset),
      onReachNewPointEvent(o.onReachNewPointEvent),
      current(o.current),
      pathObject(o.pathObject),
      loop(o.loop),
      reverse(o.reverse),
      isRunning(o.isRunning) {}

void PathObjectMove::ShowImage(bool visible) {
    if (auto* i = image.Get()) i->SetEnabled(visible);
}

void PathObjectMove::Init() {
    auto& obj = object();
    if (!curve) curve = obj.GetComponent<Curve>();
    if (!image) image = obj.GetComponent<engine::Image>();
    if (!transformScale) transformScale = obj.GetComponent<TransformScale>();
    if (!pathObject) pathObject = &transform();
    ShowImage(false);
    reachedTarget = false;
    // A negative radius could leave the distance test in OnUpdate unmet even on the target; -0.1
    // becomes 0.1.
    minReachOffset = std::fabs(minReachOffset);
    nextPointListener_ = onReachNewPointEvent.Subscribe([this] { NextPoint(); });
    current = 0;
    if (moveOnStart)
        Move();
    else
        Stop();
}

void PathObjectMove::Move() {
    ShowImage(true);
    isRunning = true;
}

void PathObjectMove::Stop() {
    ShowImage(false);
    isRunning = false;
    reachedTarget = false;
    current = 0;
}

void PathObjectMove::SetTarget(int index) {
    Curve* c = curve.Get();
    if (!c || index < 0 || index >= c->GetBezierPointsCount()) return;
    const engine::Vec3& p = c->GetBezierPoints()[static_cast<size_t>(index)];
    target = {p.x, p.y};
}

// `index` only decides whether the call goes ahead; the target is taken from `current`, which
// NextPoint passes as the index. A rejected index changes nothing, so after an arrival
// `reachedTarget` stays set and the walk rests.
void PathObjectMove::MoveTo(int index) {
    Curve* c = curve.Get();
    if (index < 0 || !c || index >= c->GetBezierPointsCount()) return;
    isRunning = false;
    reachedTarget = false;
    SetTarget(current);
    Move();
}

void PathObjectMove::MoveToStart() {
    if (Curve* c = curve.Get()) {
        if (engine::Transform* first = c->GetFirstPoint()) transform().SetPosition(first->position());
        if (c->points.size() == 1) {
            if (transformScale) transformScale->isRunning = true;  // the hand pulses on a dot
        } else if (c->points.size() >= 2) {
            if (transformScale) transformScale->Stop();
        }
    }
    MoveTo(0);
}

void PathObjectMove::NextPoint() {
    // With looping and 5 points, 4 becomes 5 and wraps to 0; in reverse, 0 becomes -1 and wraps to
    // 4. Without looping the index runs off the end and MoveTo rejects it.
    current += reverse ? -1 : 1;
    if (loop) {
        const int count = curve ? curve->GetBezierPointsCount() : 0;
        if (reverse && current == -1)
            current = count - 1;
        else if (!reverse && current == count)
            current = 0;
    }
    MoveTo(current);
}

// An object heading forward for point 3 turns back to point 2.
void PathObjectMove::Reverse() {
    reverse = !reverse;
    NextPoint();
}

void PathObjectMove::Reset() {
    isRunning = false;
    reachedTarget = false;
}

void PathObjectMove::OnStart() {
    Init();
}

void PathObjectMove::OnUpdate() {
    if (!isRunning || reachedTarget || !curve) return;
    auto& t = transform();
    engine::Vec3 pos = t.position();
    engine::Vec2 at{pos.x, pos.y};
    engine::Vec2 d = target - at;
    float step = speed * engine::Time::deltaTime();
    float len = glm::length(d);
    // Landing on a target within one step avoids overshoot and a division by zero length: speed 3
    // and 0.02 s give a step of 0.06, so a remaining 0.05 lands exactly.
    at = len <= step ? target : at + d / len * step;
    t.SetPosition({at.x, at.y, 0});

    if (allowLook) {
        // The angle runs from the target back to the object, and 90 is added: a target straight to
        // the right gives 180 + 90 = 270.
        float wanted = std::atan2(at.y - target.y, at.x - target.x) * engine::kRad2Deg + 90.0f;
        float now = t.rotation();
        // Picks the shorter way round: from 350 to 10, -340 becomes 20.
        float diff = std::fmod(wanted - now, 360.0f);
        if (diff > 180.0f) diff -= 360.0f;
        if (diff < -180.0f) diff += 360.0f;
        t.SetRotation(now + diff * engine::Clamp01(lookSpeed * engine::Time::smoothDeltaTime()));
    }

    if (glm::distance(at, target) <= minReachOffset + glm::length(followOffset)) {
        // Set before the event, because the listener clears it through MoveTo; the other way round
        // the walk would stop here.
        reachedTarget = true;
        onReachNewPointEvent.Invoke();
    }
}

void PathObjectMove::Reflect(engine::Reflector& r) {
    r.Field("curve", curve);
    r.Field("image", image);
    r.Field("transformScale", transformScale);
    r.Field("moveOnStart", moveOnStart);
    r.Field("allowLook", allowLook);
    r.Field("target", target);
    r.Field("speed", speed);
    r.Field("lookSpeed", lookSpeed);
    r.Field("reachedTarget", reachedTarget);
    r.Field("minReachOffset", minReachOffset);
    r.Field("followOffset", followOffset);
    r.Field("onReachNewPointEvent", onReachNewPointEvent);
    r.Field("current", current);
    r.Field("pathObject", pathObject);
    r.Field("loop", loop);
    r.Field("reverse", reverse);
    r.Field("isRunning", isRunning);
    r.Method("Move", &PathObjectMove::Move);
    r.Method("Stop", &PathObjectMove::Stop);
    r.Method("SetTarget", &PathObjectMove::SetTarget);
    r.Method("MoveTo", &PathObjectMove::MoveTo);
    r.Method("MoveToStart", &PathObjectMove::MoveToStart);
    r.Method("NextPoint", &PathObjectMove::NextPoint);
    r.Method("Reverse", &PathObjectMove::Reverse);
    r.Method("Reset", &PathObjectMove::Reset);
}

}  // namespace game
