#pragma once
// One stroke of a letter: its fill picture, guide curve, number markers, optional drawn
// stroke (line mode) and the routines that fill, drain and finish it.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace game {

class ABCGameManager;
class Curve;
class Line;
class LineAnimation;
class Shape;

class TracingPath : public engine::Component {
public:
    enum class FillMethod : int32_t { Radial = 0, Linear = 1, Point = 2 };

    engine::Ref<LineAnimation> lineAnimation;  // found or added at creation
    bool completed = false;
    FillMethod fillMethod = FillMethod::Radial;
    float completeOffset = 0.85f;                 // fill amount needed, with every guide point reached
    engine::Ref<engine::Transform> firstNumber;   // marker at the start (image + animator "Select")
    engine::Ref<engine::Transform> secondNumber;  // marker at the end
    engine::Ref<Shape> shape;                     // the letter above, found at creation
    engine::Ref<Curve> curve;                     // first Curve on this object or below, found at creation
    engine::Ref<engine::Image> fillImage;         // image of the direct child tagged "Fill"
    int tracedPoints = 0;                         // guide points reached on this path
    engine::Ref<Line> line;                       // the drawn stroke; LINE mode only
    int from = 0;                                 // second part of the object name "Name-From-To"
    int to = 0;                                   // third part

    // Fills the picture to full by itself, 0.02 per frame; nothing when already full.
    void AutoFill();
    // Replaces the stroke by a clean one along the guide curve, at once or animated; the
    // event (may be null) is raised when the animation has drawn the last point. Without a
    // stroke (fill mode) it returns at once and never raises the event.
    void AutoLineComplete(bool animated, std::shared_ptr<engine::Event<>> animationDoneEvent = nullptr);
    // Hides both number markers.
    void OnComplete();
    // Back to untraced: stroke cleared, counter 0, only guide point 0 shown, markers shown,
    // picture draining.
    void Reset();
    void EnableCurrentPoint();
    void DisableCurrentPoint();
    // Starts the number-status routine (highlight with true, dim with false).
    void SetNumbersStatus(bool status);
    // A Point path never shows its end marker.
    void SetNumbersVisibility(bool visible);
    // Stroke width for the active scene (see the .cpp); nothing without a stroke.
    void SetUpLineWidth();

    // Number markers still gliding onto their guide points jump there (a touch stops the path's
    // routines, and a marker left mid-glide would point the child at the wrong place).
    void FinishNumberGlides();
    // Whether the path has a fill picture; the first time it has none, says so once in the log
    // (the path then counts as a stroke traced by its guide points alone).
    bool HasFillPicture();

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    void CreateLine();
    engine::Routine FillRoutine();
    engine::Routine ReleaseRoutine();
    engine::Routine NumbersStatusRoutine(bool status);
    engine::Routine GlideRoutine(engine::Ref<engine::Transform> marker, engine::Ref<engine::Transform> target);

    engine::Ref<ABCGameManager> gameManager_;  // the tracing controller, in the "Game" scene
    engine::RoutineId firstGlide_ = 0, secondGlide_ = 0;
    bool missingFillLogged_ = false;
};

QUILLARY_ENUM(TracingPath::FillMethod, "Radial", "Linear", "Point")

}  // namespace game
