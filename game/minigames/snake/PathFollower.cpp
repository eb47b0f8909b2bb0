/*
 * Moves an object along its own copy of a creator's path, a step per frame. OnUpdate decides
 * whether to move at all, Move picks the direction, and that direction's step changes the
 * parameter by the frame time, evaluates the current segment and places the object. Both
 * directions share segmentIndex and interpolationAmount, so turning round within a segment goes on
 * from the same spot.
 */
#include "game/minigames/snake/PathFollower.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/minigames/snake/MBezier.h"
#include "game/minigames/snake/PathCreator.h"

namespace game {
namespace {

float PlaneDistance(engine::Vec3 a, engine::Vec2 b) {
    return glm::length(engine::Vec2(a) - b);
}

}  // namespace

void PathFollower::SetPath(PathCreator* pathCreator) {
    creator = pathCreator;
    // This is a copy, so later edits to the creator's path do not reach it by themselves. The
    // segment and parameter stay as they were.
    path = pathCreator ? pathCreator->path : MPath();
}
void PathFollower::SetPrevSection(engine::Transform* section) {
    prevSection = section;
}
void PathFollower::SetDirection(bool isforward) {
    forward = isforward;
}
void PathFollower::SetFreeze(bool isFreeze) {
    freeze = isFreeze;
}
void PathFollower::ResetInterpolationAmount() {
    interpolationAmount = 0;
}

engine::Vec3 PathFollower::SegmentLerp(const std::array<engine::Vec2, 4>& p, float t) {
    return MBezier::CubicLerp({p[0], 0}, {p[1], 0}, {p[2], 0}, {p[3], 0}, t);
}

void PathFollower::OnUpdate() {
    // Freezing or waiting returns before any time is added, so the object later goes on without a
    // jump.
    if (!creator || freeze) return;
    if (engine::Transform* ahead = prevSection.Get())
        if (PlaneDistance(transform().position(), engine::Vec2(ahead->position())) <= kWaitDistance) return;
    Move();
}

void PathFollower::Move() {
    if (forward)
        MoveForward();
    else
        MoveBackward();
}

void PathFollower::PlaceAt(engine::Vec3 point) {
    // Path points are flat, so the object keeps its own depth.
    point.z = transform().position().z;
    transform().SetPosition(point);
}

void PathFollower::MoveForward() {
    interpolationAmount += engine::Time::deltaTime();
    // A path without a whole segment has nowhere to go.
    const int segments = std::min(path.SegmentsCount(), path.CompleteSegments());
    if (segments <= 0) return;
    // Past the last segment the next step starts from the first anchor; an index before the
    // first (left there by moving backwards) goes on from the first anchor too.
    if (segmentIndex >= segments || segmentIndex < 0) {
        // This call only resets the place on the path; the object itself moves to the first
        // segment on the next one.
        segmentIndex = 0;
        interpolationAmount = 0;
        return;
    }
    const auto p = path.GetPointsInSegment(segmentIndex);
    const engine::Vec3 at = SegmentLerp(p, interpolationAmount);
    PlaceAt(at);
    // Arrival is judged by distance. The clamp in CubicLerp holds the point at the end anchor, so
    // 0.98 plus a frame of 0.05 still arrives, and the extra 0.03 is dropped.
    if (PlaneDistance(at, p[3]) < kArrived) {
        ++segmentIndex;
        interpolationAmount = 0;
    }
}

void PathFollower::MoveBackward() {
    interpolationAmount -= engine::Time::deltaTime();
    const int segments = std::min(path.SegmentsCount(), path.CompleteSegments());
    if (segments <= 0) return;
    if (segmentIndex < 0 || segmentIndex >= segments) {
        // Leaving segment 0 makes the index -1; with three segments the next call sets it to 2,
        // entered from its far end.
        segmentIndex = segments - 1;
        interpolationAmount = 1;
        return;
    }
    const auto p = path.GetPointsInSegment(segmentIndex);
    const engine::Vec3 at = SegmentLerp(p, interpolationAmount);
    PlaceAt(at);
    // Going backwards a segment ends at its first anchor, and the one before it starts at
    // parameter 1.
    if (PlaneDistance(at, p[0]) < kArrived) {
        --segmentIndex;
        interpolationAmount = 1;
    }
}

void PathFollower::Reflect(engine::Reflector& r) {
    r.Field("creator", creator);
    r.Field("interpolationAmount", interpolationAmount);
    r.Field("path", path);
    r.Field("segmentIndex", segmentIndex);
    r.Field("forward", forward);
    r.Field("freeze", freeze);
    r.Field("prevSection", prevSection);
    r.Method("SetDirection", &PathFollower::SetDirection);
    r.Method("SetFreeze", &PathFollower::SetFreeze);
    r.Method("ResetInterpolationAmount", &PathFollower::ResetInterpolationAmount);
}

}  // namespace game
