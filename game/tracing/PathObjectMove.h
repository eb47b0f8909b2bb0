#pragma once
// Walks the guiding hand along the bezier points of a guide curve, point after point.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace game {

class Curve;
class TransformScale;

class PathObjectMove : public engine::Component {
public:
    engine::Ref<Curve> curve;                    // the curve followed; this object's when none is set
    engine::Ref<engine::Image> image;            // the hand's picture; shown while moving
    engine::Ref<TransformScale> transformScale;  // the pulse for one-point strokes
    bool moveOnStart = false;
    bool allowLook = false;     // turn toward the target while moving
    engine::Vec2 target{0, 0};  // world x, y of the bezier point approached
    float speed = 3.0f;         // world units per second
    float lookSpeed = 5.0f;     // turning rate factor
    bool reachedTarget = false;
    float minReachOffset = 0.1f;                // reach radius; made non-negative at start
    engine::Vec2 followOffset{0, 0};            // its length is added to the reach radius
    engine::Event<> onReachNewPointEvent;       // raised each time a target is reached
    int current = 0;                            // index of the bezier point approached
    engine::Ref<engine::Transform> pathObject;  // this object's transform when none is set
    bool loop = true;
    bool reverse = false;
    bool isRunning = false;

    // Runs at start: fills missing references, hides the image, listens for reached points.
    void Init();
    void Move();
    // Hides the image and aims at point 0 again.
    void Stop();
    void SetTarget(int index);
    void MoveTo(int index);
    // Puts the hand on guide point 0 (pulsing on a dot) and heads for bezier point `current`.
    void MoveToStart();
    void NextPoint();
    void Reverse();
    bool IsReversed() const { return reverse; }
    // Halts without hiding or rewinding.
    void Reset();

    PathObjectMove() = default;
    // Copies the settings; the copy listens to its own event.
    PathObjectMove(const PathObjectMove& other);

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void ShowImage(bool visible);
    engine::Subscription nextPointListener_;
};

}  // namespace game
