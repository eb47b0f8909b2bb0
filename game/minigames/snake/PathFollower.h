#pragma once
// Moves its object along a path's segments, one second of travel per segment, forwards or
// backwards, looping at the ends; it waits while the section ahead is within 0.2 units.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/minigames/snake/MPath.h"

namespace game {

class PathCreator;

class PathFollower : public engine::Component {
public:
    engine::Ref<PathCreator> creator;  // the follower moves only while this is set
    float interpolationAmount = 0;     // bezier parameter within the current segment
    MPath path;                        // taken from creator
    int segmentIndex = 0;
    bool forward = true;
    bool freeze = false;
    engine::Ref<engine::Transform> prevSection;  // the object ahead, or none

    // How close the section ahead may be before this one waits, world units.
    static constexpr float kWaitDistance = 0.2f;
    // How close to a segment's end counts as there.
    static constexpr float kArrived = 0.01f;

    void SetPath(PathCreator* pathCreator);
    void SetPrevSection(engine::Transform* section);
    void SetDirection(bool isforward);
    void SetFreeze(bool isFreeze);
    void ResetInterpolationAmount();
    // One step of the frame's time, by `forward`.
    void Move();
    void MoveForward();
    void MoveBackward();
    static engine::Vec3 SegmentLerp(const std::array<engine::Vec2, 4>& points, float t);

    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void PlaceAt(engine::Vec3 point);
};

}  // namespace game
