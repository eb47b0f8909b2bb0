#pragma once
// Draws a given polyline into a stroke point by point, then raises its done event once.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class Line;

class LineAnimation : public engine::Component {
public:
    std::vector<engine::Vec3> points;  // the polyline to draw, in the stroke's local space
    bool animateLine = false;
    int currentPointIndex = 0;
    engine::Vec3 currentPoint{0, 0, 0};  // the moving tip
    engine::Vec3 targetPoint{0, 0, 0};
    engine::Ref<Line> line;
    float speed = 500.0f;  // local units per second
    // Raised when the last point is drawn; shared with the caller, may be null.
    std::shared_ptr<engine::Event<>> animationDoneEvent;

    // Starts drawing `newPoints` into `target`. With fewer than two points there is nothing to
    // animate: the points are added at once and the event is raised at once.
    void Run(const std::vector<engine::Vec3>& newPoints, Line* target, std::shared_ptr<engine::Event<>> doneEvent);

    // Ends a running animation where it is; its done event is never raised.
    void Stop();

    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void WriteTip(int index, const engine::Vec3& p);
    void Finish();
};

}  // namespace game
