/*
 * Moves an object's scale toward a target a little each frame and, when looping, turns round on
 * arrival. TakeInitialScale must record the near size before Stop restores it, so OnStart calls
 * them in that order. OnUpdate then works on tepmTarget, which Stop and each arrival set anew.
 */
#include "game/tracing/TransformScale.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/tracing/Approximately.h"

namespace game {

void TransformScale::TakeInitialScale() {
    initalScale = transform().localScale;
    initialTaken_ = true;
}

// Continues from the current scale toward the stored aim. After a finished pulse without loop that
// aim is already reached, so Stop must come first to pulse again.
void TransformScale::Run() {
    isRunning = true;
}

void TransformScale::Stop() {
    // Stopped before it started (a hand reused at once): the current size is the one to keep,
    // not a zero scale.
    if (!initialTaken_) TakeInitialScale();
    isRunning = false;
    tepmTarget = targetScale;
    transform().localScale = initalScale;
}

void TransformScale::OnStart() {
    TakeInitialScale();
    // Stop also clears isRunning, so after start only runOnStart decides whether the pulse begins
    // by itself.
    Stop();
    if (runOnStart) isRunning = true;
}

void TransformScale::OnUpdate() {
    if (!isRunning) return;
    auto& t = transform();
    tempScale = t.localScale;
    float step = speed * engine::Time::deltaTime();
    const bool axes[3] = {scaleX, scaleY, scaleZ};
    for (int i = 0; i < 3; ++i) {
        // An axis that does not pulse takes its current size as its aim, so targetScale is ignored
        // there and the axis cannot delay the arrival test.
        if (axes[i])
            tempScale[i] = engine::MoveTowards(tempScale[i], tepmTarget[i], step);
        else
            tepmTarget[i] = tempScale[i];
    }
    t.localScale = tempScale;
    // Arrival compares lengths, not single axes.
    if (Approximately(glm::length(t.localScale), glm::length(tepmTarget))) {
        t.localScale = tepmTarget;
        if (!loop) {
            isRunning = false;
        } else if (!Approximately(glm::length(t.localScale), glm::length(initalScale))) {
            tepmTarget = initalScale;
        } else {
            tepmTarget = targetScale;
        }
    }
}

void TransformScale::Reflect(engine::Reflector& r) {
    r.Field("runOnStart", runOnStart);
    r.Field("isRunning", isRunning);
    r.Field("speed", speed);
    r.Field("scaleX", scaleX);
    r.Field("scaleY", scaleY);
    r.Field("scaleZ", scaleZ);
    r.Field("targetScale", targetScale);
    r.Field("initalScale", initalScale);
    r.Field("tempScale", tempScale);
    r.Field("tepmTarget", tepmTarget);
    r.Field("loop", loop);
    r.Method("Run", &TransformScale::Run);
    r.Method("Stop", &TransformScale::Stop);
}

}  // namespace game
