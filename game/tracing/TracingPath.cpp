/*
 * Runs one stroke of a letter: it finds its parts at creation, shows progress as a filling picture
 * or a drawn line, and manages the number markers at its two ends. OnCreate looks up letter,
 * curve, picture and game manager before CreateLine, which depends on them. Timed work runs in
 * named coroutines: filling and draining change the same fillAmount, so one is stopped before the
 * other starts. The coroutines test their references again after waiting, since objects may vanish
 * meanwhile. In fill mode `line` stays null, and the methods that draw or size it return early.
 */
#include "game/tracing/TracingPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/tracing/Approximately.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/LineAnimation.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/UserTraceInput.h"
#include "game/tracing_game/ABCGameManager.h"

namespace game {

namespace {

// 50 steps lead from empty to full; FillRoutine and ReleaseRoutine share the size.
constexpr float kFillStep = 0.02f;

// Accepts only text that is a number from end to end: "12" passes, while "", "12a" and a value too
// large for int fail. `out` may already be changed on failure, as "12a" stores 12.
bool ParseInt(const std::string& s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
}

const std::string& ActiveScene() {
    return engine::Engine::Current().activeSceneName();
}

}  // namespace

void TracingPath::OnCreate() {
    auto& obj = object();
    lineAnimation = obj.GetComponent<LineAnimation>();
    if (!lineAnimation) lineAnimation = obj.AddComponent<LineAnimation>();

    // "Name-From-To": the numbers also name the path in its stored colour key.
    std::vector<std::string> parts;
    // "A-1-2" splits into "A", "1" and "2"; parts after the third are ignored, and "A--2" yields
    // an empty second part, which fails to parse.
    for (size_t start = 0;;) {
        size_t dash = obj.name.find('-', start);
        parts.push_back(obj.name.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (parts.size() < 3 || !ParseInt(parts[1], from) || !ParseInt(parts[2], to)) {
        // Both are cleared because "A-1-x" has already stored 1 in `from`.
        from = to = 0;
        engine::Log::Error("TracingPath '" + obj.Path() +
                           "': the object name needs the form Name-From-To with whole numbers");
    }

    shape = obj.GetComponentInParent<Shape>(true);
    curve = obj.GetComponentInChildren<Curve>(true);
    fillImage = nullptr;
    auto& t = transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->object().CompareTag("Fill")) {
            fillImage = t.GetChild(i)->object().GetComponent<engine::Image>();
            break;
        }
    if (fillImage)
        fillImage->fillAmount = 0;
    else
        engine::Log::Error("TracingPath '" + obj.Path() + "' has no direct child tagged \"Fill\" with an Image");
    tracedPoints = 0;

    // Must come before CreateLine, which takes the stroke template from the manager.
    if (ActiveScene() == "Game") gameManager_ = engine::Engine::Current().FindObjectOfType<ABCGameManager>();
    CreateLine();
}

void TracingPath::CreateLine() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue || catalogue->tracingMode != ShapesManager::TracingMode::LINE) return;
    // The child draws a stroke instead of filling the picture.
    if (fillImage) fillImage->SetEnabled(false);

    // The album's own stroke template is not part of this game: outside "Game" there is none.
    engine::Object* tpl = nullptr;
    if (ActiveScene() == "Game" && gameManager_) tpl = gameManager_->linePrefab.Get();
    if (!tpl) return;

    engine::Object* copy = engine::Engine::Current().Instantiate(*tpl, engine::Vec3(0, 0, 0), 0.0f);
    auto& ct = copy->transform();
    ct.SetParent(&transform(), true);
    ct.localPosition.z = -500.0f;
    ct.localScale = {1, 1, 1};
    line = copy->GetComponent<Line>();
    if (!line) engine::Log::Error("stroke template '" + tpl->name + "' has no Line component");
    SetUpLineWidth();
}

// The width is a scale length times a catalogue factor. The length of (1, 1, 1) is about 1.732, so
// with the factor 1.31 the width is about 2.27. Where a needed part is absent the line keeps its
// width.
void TracingPath::SetUpLineWidth() {
    Line* l = line.Get();
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    Shape* letter = shape.Get();
    if (!l || !catalogue || !letter) return;
    const std::string& scene = ActiveScene();
    const bool game = scene == "Game", album = scene == "Album";
    if (!game && !album) return;

    auto* word = letter->object().GetComponentInParent<CompoundShape>(true);
    if (word) {
        // The first letter's scale serves the whole word, so its strokes come out equally wide.
        Shape* first = word->shapes.empty() ? nullptr : word->shapes[0].Get();
        if (!first) return;  // a word without letters keeps the width
        float scale = glm::length(first->transform().localScale);
        l->SetWidth(scale * (game ? catalogue->GameCompoundShapeLineWidth : catalogue->AlbumCompoundShapeLineWidth));
        return;
    }
    // With a UserTraceInput present, a single letter takes the compound factor and its own scale
    // rather than that of `content`.
    if (game && UserTraceInput::instance) {
        l->SetWidth(glm::length(letter->transform().localScale) * catalogue->GameCompoundShapeLineWidth);
        return;
    }
    if (!letter->content) return;
    float scale = glm::length(letter->content->localScale);
    l->SetWidth(scale * (game ? catalogue->GameShapeLineWidth : catalogue->AlbumShapeLineWidth));
}

void TracingPath::OnStart() {
    // Markers start at the origin and glide to the ends of the stroke, for single letters only.
    if (ActiveScene() == "Game" && gameManager_ && gameManager_->animateNumbersOnStart &&
        !gameManager_->compoundShape) {
        Curve* c = curve.Get();
        engine::Transform* first = c ? c->GetFirstPoint() : nullptr;
        engine::Transform* last = c ? c->GetLastPoint() : nullptr;
        if (firstNumber) {
            firstNumber->SetPosition({0, 0, firstNumber->position().z});
            if (first) firstGlide_ = StartRoutine("GlideFirstNumber", GlideRoutine(firstNumber, first));
        }
        if (secondNumber) {
            secondNumber->SetPosition({0, 0, secondNumber->position().z});
            if (last) secondGlide_ = StartRoutine("GlideSecondNumber", GlideRoutine(secondNumber, last));
        }
    }
    // The numbers draw above every stroke of the letter.
    engine::Transform* parent = transform().parent();
    // After this the markers are siblings of the path, so deactivating the path does not reach
    // them; SetNumbersVisibility switches them itself.
    for (auto* marker : {firstNumber.Get(), secondNumber.Get()}) {
        if (!marker) continue;
        marker->SetParent(parent, true);
        marker->SetAsLastSibling();
    }
}

// The flag limits the message to one per path, however often the method is called.
bool TracingPath::HasFillPicture() {
    if (fillImage) return true;
    if (!missingFillLogged_) {
        missingFillLogged_ = true;
        const Shape* letter = shape.Get();
        engine::Log::Error("TracingPath '" + object().Path() + "' of letter '" +
                           (letter ? letter->object().name : std::string("?")) +
                           "' has no Fill picture; it is traced by its guide points alone");
    }
    return false;
}

void TracingPath::FinishNumberGlides() {
    Curve* c = curve.Get();
    engine::Transform* first = c ? c->GetFirstPoint() : nullptr;
    engine::Transform* last = c ? c->GetLastPoint() : nullptr;
    for (auto [marker, target, glide] :
         {std::tuple{firstNumber.Get(), first, firstGlide_}, std::tuple{secondNumber.Get(), last, secondGlide_}}) {
        // Only a glide in progress is cut short; a marker that has arrived, or never set out,
        // stays where it is.
        if (!marker || !target || !IsRoutineRunning(glide)) continue;
        StopRoutine(glide);
        const engine::Vec3 goal = target->position();
        marker->SetPosition({goal.x, goal.y, marker->position().z});
    }
}

engine::Routine TracingPath::GlideRoutine(engine::Ref<engine::Transform> marker,
                                          engine::Ref<engine::Transform> target) {
    // Eases toward the guide point; ends within 0.01 of it in the plane (a test on x alone
    // would leave a marker whose point lies straight above the origin stuck at the origin).
    for (;;) {
        co_await engine::NextFrame();
        if (!marker || !target) co_return;
        engine::Vec3 p = marker->position();
        engine::Vec3 goal = target->position();
        // At 60 frames per second k is 0.1, so a tenth of the remaining way is covered per frame
        // and a distance of 1 takes about 44 frames. The clamp keeps a long frame from
        // overshooting the point.
        float k = engine::Clamp01(6.0f * engine::Time::smoothDeltaTime());
        p.x += (goal.x - p.x) * k;
        p.y += (goal.y - p.y) * k;
        marker->SetPosition(p);
        if (glm::distance(engine::Vec2(p), engine::Vec2(goal)) < 0.01f) co_return;
    }
}

void TracingPath::AutoFill() {
    if (!fillImage || Approximately(fillImage->fillAmount, 1.0f)) return;
    // A release still draining would cancel the fill step for step and leave it stuck short of full.
    StopRoutine("Release");
    StartRoutine("AutoFill", FillRoutine());
}

engine::Routine TracingPath::FillRoutine() {
    while (fillImage && fillImage->fillAmount < 1) {
        fillImage->fillAmount += kFillStep;
        co_await engine::WaitSeconds(0.001f);
    }
}

engine::Routine TracingPath::ReleaseRoutine() {
    while (fillImage && fillImage->fillAmount > 0) {
        fillImage->fillAmount -= kFillStep;
        co_await engine::WaitSeconds(0.005f);
    }
}

// Draws the whole stroke without the child, animated or at once. animationDoneEvent is handed on
// only in the animated case with a LineAnimation present; otherwise it is not raised here, so a
// caller must not wait for it.
void TracingPath::AutoLineComplete(bool animated, std::shared_ptr<engine::Event<>> animationDoneEvent) {
    Line* l = line.Get();
    if (!l) return;
    l->Reset();
    std::vector<engine::Vec3> points;
    if (Curve* c = curve.Get()) {
        for (auto& p : c->points)
            if (p) points.push_back(l->transform().InverseTransformPoint(p->position()));
        // A dot is a stroke from its point to itself.
        if (fillMethod == FillMethod::Point && c->points.size() == 1 && points.size() == 1) points.push_back(points[0]);
    }
    const float smoothness = curve ? curve->smoothness : 0.3f;
    if (animated) {
        // Line::bezier is shared, so its result is taken into a local before another stroke can
        // overwrite it.
        Line::bezier.Interpolate(points, smoothness);
        std::vector<engine::Vec3> drawing = Line::bezier.GetDrawingPoints2();
        if (lineAnimation) lineAnimation->Run(drawing, l, std::move(animationDoneEvent));
        return;
    }
    for (auto& p : points) l->AddPoint(p);
    l->BezierInterpolate(smoothness);
}

void TracingPath::OnComplete() {
    SetNumbersVisibility(false);
}

void TracingPath::Reset() {
    // A fill or a help stroke still running would paint (or finish) the path after its reset.
    StopRoutine("AutoFill");
    if (LineAnimation* animation = lineAnimation.Get()) animation->Stop();
    if (Line* l = line.Get()) l->Reset();
    // Has to be zero before EnableCurrentPoint, which activates the point at this index.
    // DisablePoints runs ahead of that call, or it would switch the point off again.
    tracedPoints = 0;
    if (Curve* c = curve.Get()) c->DisablePoints();
    EnableCurrentPoint();
    SetNumbersVisibility(true);
    completed = false;
    // Without an order any stroke may be next, so the path lights its own numbers.
    if (shape && !shape->enablePriorityOrder) SetNumbersStatus(true);
    // Drains the fill over time, so the picture may still be partly full when Reset returns.
    StartRoutine("Release", ReleaseRoutine());
}

void TracingPath::EnableCurrentPoint() {
    if (Curve* c = curve.Get()) c->SetPointActiveValue(true, tracedPoints);
}

void TracingPath::DisableCurrentPoint() {
    if (Curve* c = curve.Get()) c->SetPointActiveValue(false, tracedPoints);
}

void TracingPath::SetNumbersStatus(bool status) {
    StartRoutine("NumbersStatus", NumbersStatusRoutine(status));
}

// Select and opacity go together: status true gives 1, false gives 0.3 under priority order, and
// false without an order keeps 1 and leaves the animator alone. A path without a letter counts as
// ordered.
engine::Routine TracingPath::NumbersStatusRoutine(bool status) {
    co_await engine::NextFrame();
    float opacity = 1;
    for (int which = 0; which < 2; ++which) {
        engine::Transform* marker = (which == 0 ? firstNumber : secondNumber).Get();
        if (!marker) continue;
        // Held as a Ref because the animator may be destroyed during the wait; the condition then
        // ends the wait.
        engine::Ref<engine::Animator> animator = marker->object().GetComponent<engine::Animator>();
        if (animator && !animator->isInitialized())
            co_await engine::WaitUntil([animator] { return !animator || animator->isInitialized(); });
        // The marker may have gone while we waited.
        marker = (which == 0 ? firstNumber : secondNumber).Get();
        if (!marker) continue;
        const bool priority = !shape || shape->enablePriorityOrder;
        if (status) {
            if (animator) animator->SetBool("Select", true);
            opacity = 1;
        } else if (priority) {
            if (animator) animator->SetBool("Select", false);
            opacity = 0.3f;
        }
        if (auto* image = marker->object().GetComponent<engine::Image>()) image->color = {1, 1, 1, opacity};
    }
}

void TracingPath::SetNumbersVisibility(bool visible) {
    if (firstNumber) firstNumber->object().SetActive(visible);
    // A dot starts and ends at one spot, so its second number stays hidden.
    if (secondNumber) secondNumber->object().SetActive(visible && fillMethod != FillMethod::Point);
}

// OnCreate overwrites lineAnimation, shape, curve, fillImage, tracedPoints, from and to, so values
// set earlier do not last.
void TracingPath::Reflect(engine::Reflector& r) {
    r.Field("lineAnimation", lineAnimation);
    r.Field("completed", completed);
    r.Field("fillMethod", fillMethod);
    r.Field("completeOffset", completeOffset);
    r.Field("firstNumber", firstNumber);
    r.Field("secondNumber", secondNumber);
    r.Field("shape", shape);
    r.Field("curve", curve);
    r.Field("fillImage", fillImage);
    r.Field("tracedPoints", tracedPoints);
    r.Field("line", line);
    r.Field("from", from);
    r.Field("to", to);
    r.Method("AutoFill", &TracingPath::AutoFill);
    r.Method("OnComplete", &TracingPath::OnComplete);
    r.Method("Reset", &TracingPath::Reset);
    r.Method("EnableCurrentPoint", &TracingPath::EnableCurrentPoint);
    r.Method("DisableCurrentPoint", &TracingPath::DisableCurrentPoint);
    r.Method("SetNumbersStatus", &TracingPath::SetNumbersStatus);
    r.Method("SetNumbersVisibility", &TracingPath::SetNumbersVisibility);
    r.Method("SetUpLineWidth", &TracingPath::SetUpLineWidth);
}

}  // namespace game
