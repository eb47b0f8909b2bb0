#include "game/tracing_game/ABCGameManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/AudioSources.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing/UserTraceInput.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;

engine::Engine& Eng() {
    return engine::Engine::Current();
}

AudioSources* Sounds() {
    return AudioSources::instance.Get();
}

bool LineMode() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    return catalogue && catalogue->tracingMode == ShapesManager::TracingMode::LINE;
}

engine::Color FirstKeyColour(const engine::Gradient& g) {
    return g.colorKeys.empty() ? engine::Color::White() : g.colorKeys.front().color;
}

// The radial and linear fills read the mouse position with every component kept.
engine::Vec3 MouseWorldPoint() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ScreenToWorldPoint(engine::Input::mousePosition()) : engine::Vec3{0, 0, 0};
}

float Distance2D(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.y - b.y));
}

}  // namespace

void ABCGameManager::OnCreate() {
    // A second controller stays in the scene without taking over.
    if (!instance) instance = this;
}

void ABCGameManager::OnStart() {
    Init();
}

void ABCGameManager::OnUpdate() {
    if (isRunning) HandleInput();
}

void ABCGameManager::Init() {
    if (hand) {
        cursorDefaultSize = hand->localScale;
        cursorClickSize = cursorDefaultSize / 1.2f;
    }
    letterComplete = object().GetComponent<LetterComplete>();
    if (handSparkles) handSparkles->emission().SetEnabled(false);
    if (ShapesManager::shapesManagerReference.empty() && !Eng().FindObjectOfType<UserTraceInput>()) {
        engine::Log::Error("You have to start the game from the <b>Main</b> scene");
        return;
    }
    if (!handPOM)
        if (engine::Object* tracingHand = Eng().Find("TracingHand"))
            handPOM = tracingHand->GetComponent<PathObjectMove>();
    targetQuarter = 90;
    CreateShape();
}

void ABCGameManager::CreateShape() {
    auto& eng = Eng();
    if (auto* word = eng.FindObjectOfType<CompoundShape>())
        eng.DestroyImmediate(&word->object());
    else if (auto* letter = eng.FindObjectOfType<Shape>())
        eng.DestroyImmediate(&letter->object());

    try {
        if (!eng.FindObjectOfType<UserTraceInput>()) {
            ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
            ShapesManager::Shape& record = catalogue.GetCurrentShape();
            engine::Object& prefab = *record.prefab;
            engine::Object* copy = eng.Instantiate(prefab, engine::Vec3(0, 0, 0), 0.0f);
            copy->transform().SetParent(&*shapeParent, true);  // throws when the scene set no parent
            copy->transform().localPosition = prefab.transform().localPosition;
            copy->name = prefab.name;

            catalogue.lastSelectedGroup = ShapesManager::Shape::selectedShapeID;
            compoundShape = eng.FindObjectOfType<CompoundShape>();
            if (compoundShape) {
                copy->transform().localScale =
                    engine::Vec3(1, 1, 1) * compoundShape->scaleFactor * CommonUtil::ShapeGameAspectRatio();
                shape = compoundShape->shapes.at(0);
            } else {
                shape = eng.FindObjectOfType<Shape>();
            }
            StartAutoTracing(shape.Get(), 0.5f);
            Spell();
        }
    } catch (const std::exception& e) {
        // The child simply sees no letter; say why for whoever reads the log.
        engine::Log::Warning(std::string("ABCGameManager: no letter built: ") + e.what());
    }
    if (shape) isRunning = true;
}

void ABCGameManager::HandleInput() {
    const engine::Camera* camera = engine::Camera::main();
    engine::Vec3 p = GetCurrentPlatformClickPosition(camera);
    p.z = 0;
    DrawHand(p);

    Shape* current = shape.Get();
    if (!current || current->completed) return;

    if (engine::Input::GetMouseButton(0)) {
        hit2d = HitTest();
        if (hit2d) {
            SetSparkles(true);
            engine::Object& hitObject = hit2d.collider->object();
            const bool down = engine::Input::GetMouseButtonDown(0);
            if (hitObject.CompareTag("Point")) {
                OnPointHitCollider(hit2d);
                if (down) {
                    DisableHandTracing();
                    ShowUserTouchHand();
                }
            } else if (hitObject.CompareTag("Collider") && down) {
                DisableHandTracing();
                ShowUserTouchHand();
            }
        }
    } else if (engine::Input::GetMouseButtonUp(0)) {
        SetSparkles(false);
        HideUserTouchHand();
        StartAutoTracing(shape.Get(), 1.0f);
        ResetPath();
    }

    TracingPath* path = selectedTracingPath.Get();
    if (!path || path->completed) return;

    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (catalogue && catalogue->enableTracingLimit && !HitTest()) {
        if (AudioSources* sounds = Sounds()) sounds->PlayWrongSFX();
        ResetPath();
        return;
    }
    TracePath();
}

engine::Vec3 ABCGameManager::GetCurrentPlatformClickPosition(const engine::Camera* camera) {
    return UserTouch::GetCurrentPlatformClickPosition(camera);
}

void ABCGameManager::DrawHand(engine::Vec3 clickPosition) {
    if (engine::Transform* t = hand.Get()) t->SetPosition(clickPosition);
}

engine::RaycastHit2D ABCGameManager::HitTest() {
    engine::Vec3 p = GetCurrentPlatformClickPosition(engine::Camera::main());
    engine::Vec2 at{p.x, p.y};
    // A guide point lies inside the letter's hit area; it must win over that area, or the
    // finger could never reach the points after the first.
    engine::Physics2D::OverlapPointAll(at, overlaps_.list);
    engine::RaycastHit2D hit;
    for (engine::Collider2D* c : overlaps_.list)
        if (c->object().CompareTag("Point")) {
            hit.collider = c;
            break;
        }
    if (!hit.collider && !overlaps_.list.empty()) hit.collider = overlaps_.list.front();
    if (hit.collider) {
        hit.point = at;
        hit.centroid = at;
    }
    return hit;
}

void ABCGameManager::OnPointHitCollider(const engine::RaycastHit2D& hit) {
    TracingPath* path = hit.collider ? hit.collider->object().GetComponentInParent<TracingPath>(true) : nullptr;
    selectedTracingPath = path;
    if (!path) return;

    // The counter moves on even when the path turns out not to be traceable now.
    path->DisableCurrentPoint();
    path->tracedPoints += 1;
    path->EnableCurrentPoint();

    Shape* owner = path->shape.Get();
    if (path->completed || !owner || !owner->IsCurrentPath(path)) {
        ClearSelection();
        return;
    }
    path->StopAllRoutines();
    if (engine::Image* fill = path->fillImage.Get()) fill->color = FirstKeyColour(fillMaterial);
    if (Curve* c = path->curve.Get()) c->Init();
    if (!owner->enablePriorityOrder) shape = owner;
}

void ABCGameManager::TracePath() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    if (!LineMode()) {
        switch (path->fillMethod) {
            case TracingPath::FillMethod::Point:
                PointFill();
                break;
            case TracingPath::FillMethod::Linear:
                LinearFill();
                break;
            case TracingPath::FillMethod::Radial:
                RadialFill();
                break;
        }
    } else {
        DrawLine();
    }
    CheckPathComplete();
}

void ABCGameManager::ResetPath() {
    if (TracingPath* path = selectedTracingPath.Get()) path->Reset();
    ClearSelection();
}

void ABCGameManager::ReleasePath() {
    ClearSelection();
}

void ABCGameManager::ClearSelection() {
    selectedTracingPath = nullptr;
    angle = 0;
    angleOffset = 0;
    fillAmount = 0;
    targetQuarter = 90;
}

bool ABCGameManager::TimerExists() {
    // No play-time timer is part of this game yet; once one is registered, its presence counts.
    auto& eng = Eng();
    if (!eng.registry().Find("Timer")) return false;
    bool found = false;
    eng.ForEachLiveObject([&](engine::Object& o) {
        if (!found && o.activeInHierarchy() && o.GetComponent("Timer")) found = true;
    });
    return found;
}

void ABCGameManager::Pause() {
    if (isRunning && TimerExists()) isRunning = false;
}

void ABCGameManager::Resume() {
    if (TimerExists() && !Eng().FindObjectOfType<UserTraceInput>()) isRunning = true;
}

void ABCGameManager::SetSparkles(bool on) {
    if (engine::ParticleSystem* sparkles = handSparkles.Get()) sparkles->emission().SetEnabled(on);
}

// ---- fills and completion ----

float ABCGameManager::RadialAngleOffset(engine::FillMethod method, int origin, bool clockwise) {
    const float sign = clockwise ? 1.0f : -1.0f;
    if (method == engine::FillMethod::Radial90) {
        switch (origin) {
            case 0:
                return clockwise ? -90.0f : 0.0f;
            case 1:
                return clockwise ? -180.0f : 90.0f;
            case 2:
                return clockwise ? 90.0f : -180.0f;
            case 3:
                return clockwise ? 0.0f : -90.0f;
            default:
                return 0;
        }
    }
    if (method == engine::FillMethod::Radial360) {
        switch (origin) {
            case 0:
                return 0;
            case 1:
                return sign * 90.0f;
            case 2:
                return -180.0f;
            case 3:
                return sign * -90.0f;
            default:
                return 0;
        }
    }
    return 0;
}

void ABCGameManager::RadialFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    engine::Image& image = *path->fillImage;
    engine::Vec3 p = MouseWorldPoint();
    clickPostion = p;
    engine::Vec3 c = path->curve->centroid;
    angleOffset = 0;
    direction = {p.x - c.x, p.y - c.y};
    clockWiseSign = image.fillClockwise ? 1.0f : -1.0f;
    angleOffset = RadialAngleOffset(image.fillMethod, image.fillOrigin, image.fillClockwise);

    float a = std::atan2(-direction.x * clockWiseSign, -direction.y) * kRadToDeg + angleOffset;
    if (a < 0) a += 360;
    a = std::clamp(a, 0.0f, 360.0f);
    angle = a;

    if (quarterRestriction) {
        if (a < 0 || a > targetQuarter) {
            image.fillAmount = 0;
            fillAmount = 0;
            return;
        }
        if (a >= targetQuarter * 0.5f)
            targetQuarter += 90;
        else if (a < 45)
            targetQuarter = 90;
        targetQuarter = std::clamp(targetQuarter, 90.0f, 360.0f);
    }
    fillAmount = std::fabs(a / 360.0f);
    image.fillAmount = fillAmount;
}

void ABCGameManager::LinearFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    engine::Image& image = *path->fillImage;
    engine::Vec3 p = MouseWorldPoint();
    clickPostion = p;
    Curve& curve = *path->curve;
    engine::Transform* first = curve.GetFirstPoint();
    engine::Transform* last = curve.GetLastPoint();
    if (!first || !last) return;
    const engine::Vec3 s = first->position(), e = last->position();
    clickPostion.z = 0;
    clickPostion.x = std::clamp(p.x, std::min(s.x, e.x), std::max(s.x, e.x));
    clickPostion.y = std::clamp(p.y, std::min(s.y, e.y), std::max(s.y, e.y));
    const float length = Distance2D(s, e);
    // A stroke whose ends coincide has no length to measure; it counts as full, never NaN.
    fillAmount = length > 0 ? Distance2D(s, clickPostion) / length : 1.0f;
    image.fillAmount = fillAmount;
}

void ABCGameManager::PointFill() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    fillAmount = 1;
    path->fillImage->fillAmount = 1;
}

void ABCGameManager::DrawLine() {
    TracingPath* path = selectedTracingPath.Get();
    Line* line = path ? path->line.Get() : nullptr;
    if (!line) return;
    line->SetColor(fillMaterial);
    engine::Vec3 q = GetCurrentPlatformClickPosition(engine::Camera::main());
    q.z = 0;
    line->AddPoint(line->transform().InverseTransformPoint(q));
    line->BezierInterpolate(0.3f);
}

void ABCGameManager::CheckPathComplete() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    Curve* curve = path->curve.Get();
    if (curve && path->tracedPoints == static_cast<int>(curve->points.size())) {
        if (!LineMode()) {
            if (fillAmount >= path->completeOffset) {
                path->completed = true;
                path->AutoFill();
            }
        } else if (engine::Transform* last = curve->GetLastPoint()) {
            if (Distance2D(last->position(), GetCurrentPlatformClickPosition(engine::Camera::main())) < 0.5f)
                path->completed = true;
        }
    }
    if (!path->completed) return;

    path->AutoLineComplete(false, nullptr);
    path->OnComplete();
    ClearSelection();
    if (CheckShapeComplete())
        OnShapeComplete();
    else if (AudioSources* sounds = Sounds())
        sounds->PlayCorrectSFX();
    if (Shape* s = shape.Get()) s->ShowPathNumbers(s->GetCurrentPathIndex());
}

bool ABCGameManager::CheckShapeComplete() const {
    Shape* s = shape.Get();
    if (!s) return false;
    for (auto& p : s->tracingPaths)
        if (TracingPath* path = p.Get(); path && !path->completed) return false;
    return true;
}

// ---- letter completion, navigation and help ----

void ABCGameManager::OnShapeComplete() {
    Shape* current = shape.Get();
    if (!current) return;
    current->completed = true;

    CompoundShape* word = compoundShape.Get();
    if (word && !word->IsCompleted()) {
        shape = word->shapes.at(static_cast<size_t>(word->GetCurrentShapeIndex()));
        StartAutoTracing(shape.Get(), 1.0f);
        if (AudioSources* sounds = Sounds()) sounds->PlayCorrectSFX();
        return;
    }

    std::vector<engine::Ref<Shape>> letters;
    if (word)
        letters = word->shapes;
    else
        letters.emplace_back(current);

    SetSparkles(false);
    DisableHandTracing();
    HideUserTouchHand();
    for (auto& ref : letters) {
        Shape* letter = ref.Get();
        if (!letter) continue;
        if (hideShapeImageOnComplete && letter->content)
            if (auto* image = letter->content->object().GetComponent<engine::Image>()) image->SetEnabled(false);
        if (engine::Animator* animator = letter->animator.Get()) animator->SetTrigger("Completed");
    }
    if (AudioSources* sounds = Sounds()) sounds->PlayCompletedSFX();
    if (LetterComplete* celebration = letterComplete.Get()) celebration->Animate(shape.Get());
}

void ABCGameManager::NextShape() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 0 && id < n - 1) {
        ++id;
    } else if (n > 0 && id == n - 1) {
        id = 0;
    } else {
        if (AudioSources* sounds = Sounds()) sounds->PlayLockedSFX();
        return;
    }
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) celebration->ResetAnimation();
}

void ABCGameManager::NextShapeWithoutCreation() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 0 && id < n - 1)
        ++id;
    else if (n > 0 && id == n - 1)
        id = 0;
    else if (AudioSources* sounds = Sounds())
        sounds->PlayLockedSFX();
}

void ABCGameManager::PreviousShape() {
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    int& id = ShapesManager::Shape::selectedShapeID;
    const int n = static_cast<int>(catalogue.shapes.size());
    if (id >= 1 && id < n) {
        --id;
    } else {
        if (AudioSources* sounds = Sounds()) sounds->PlayLockedSFX();
        return;
    }
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) celebration->ResetAnimation();
}

void ABCGameManager::RepeatShape() {
    CreateShape();
    if (LetterComplete* celebration = letterComplete.Get()) celebration->ResetAnimation();
}

void ABCGameManager::ResetShape() {
    CompoundShape* word = compoundShape.Get();
    std::vector<engine::Ref<Shape>> letters;
    if (word)
        letters = word->shapes;
    else
        letters.emplace_back(shape);

    DisableHandTracing();
    for (size_t i = 0; i < letters.size(); ++i) {
        Shape* letter = letters[i].Get();
        if (!letter) continue;
        letter->completed = false;
        if (letter->content)
            if (auto* image = letter->content->object().GetComponent<engine::Image>()) image->SetEnabled(true);
        if (engine::Animator* animator = letter->animator.Get()) animator->SetBool("Completed", false);
        for (TracingPath* path : letter->object().GetComponentsInChildren<TracingPath>()) path->Reset();
        if (!word) {
            StartAutoTracing(letter, 2.0f);
        } else if (i == 0) {
            shape = letter;
            StartAutoTracing(letter, 2.0f);
        }
    }
    ClearSelection();
    Spell();
}

void ABCGameManager::HelpUser() {
    Shape* s = shape.Get();
    if (!s) return;
    const int index = s->GetCurrentPathIndex();
    if (index < 0 || index >= static_cast<int>(s->tracingPaths.size())) return;
    TracingPath* path = s->tracingPaths[static_cast<size_t>(index)].Get();
    if (!path) return;
    selectedTracingPath = path;

    const bool lineMode = LineMode();
    if (!lineMode) {
        if (engine::Image* fill = path->fillImage.Get()) fill->color = FirstKeyColour(fillMaterial);
        path->AutoFill();
    } else if (Line* line = path->line.Get()) {
        line->SetColor(CommonUtil::ColorToGradient(FirstKeyColour(fillMaterial)));
    }
    path->completed = true;

    if (CheckShapeComplete()) {
        engine::Ref<ABCGameManager> self(this);
        engine::Ref<Shape> letter(s);
        if (lineMode && path->line) {
            // The letter finishes when the stroke animation has drawn its last point.
            auto done = std::make_shared<engine::Event<>>();
            done->AddListener([self, letter] {
                if (ABCGameManager* m = self.Get()) m->FinishHelpedLetter(letter.Get());
            });
            path->AutoLineComplete(true, done);
        } else if (lineMode) {
            // No stroke to animate: nothing would report the end, so finish now.
            path->AutoLineComplete(true, nullptr);
            FinishHelpedLetter(s);
        } else {
            // Fill mode has no stroke animation either; the letter finishes once the fill is full.
            path->AutoLineComplete(true, nullptr);
            StartRoutine("FinishHelpedLetter", FinishHelpedLetterWhenFilled(path, letter));
        }
    } else {
        path->AutoLineComplete(true, nullptr);
        path->OnComplete();
        StartAutoTracing(s, 1.0f);
        if (AudioSources* sounds = Sounds()) sounds->PlayCorrectSFX();
    }
    selectedTracingPath = nullptr;
}

engine::Routine ABCGameManager::FinishHelpedLetterWhenFilled(engine::Ref<TracingPath> path, engine::Ref<Shape> letter) {
    for (;;) {
        TracingPath* p = path.Get();
        // Reset or rebuilt meanwhile: this help no longer finishes anything.
        if (!p || !letter || !p->completed) co_return;
        engine::Image* fill = p->fillImage.Get();
        if (!fill || fill->fillAmount >= 1.0f) break;
        co_await engine::NextFrame();
    }
    FinishHelpedLetter(letter.Get());
}

void ABCGameManager::FinishHelpedLetter(Shape* letter) {
    // Finishes at most once, and only the letter still being traced.
    if (!letter || letter != shape.Get() || letter->completed) return;
    OnShapeComplete();
}

void ABCGameManager::StartAutoTracing(Shape* s, float traceDelay) {
    if (!s) return;
    DisableHandTracing();
    const int index = s->GetCurrentPathIndex();
    if (index < 0 || index >= static_cast<int>(s->tracingPaths.size())) return;
    if (CompoundShape* word = compoundShape.Get())
        for (auto& other : word->shapes)
            if (Shape* o = other.Get(); o && o != s) o->ShowPathNumbers(-1);
    TracingPath* path = s->tracingPaths[static_cast<size_t>(index)].Get();
    if (PathObjectMove* mover = handPOM.Get(); mover && path) {
        mover->curve = path->curve;
        if (Curve* c = path->curve.Get())
            if (engine::Transform* first = c->GetFirstPoint()) mover->transform().SetPosition(first->position());
    }
    s->ShowPathNumbers(index);
    Invoke("EnableHandTracing", traceDelay);
}

void ABCGameManager::EnableHandTracing() {
    PathObjectMove* mover = handPOM.Get();
    if (!mover) return;
    if (TracingPath* path = selectedTracingPath.Get()) mover->curve = path->curve;
    if (Curve* c = mover->curve.Get()) c->Init();
    mover->MoveToStart();
}

void ABCGameManager::DisableHandTracing() {
    CancelInvoke("EnableHandTracing");
    if (PathObjectMove* mover = handPOM.Get()) mover->Stop();
}

void ABCGameManager::ShowUserTouchHand() {
    if (hand)
        if (auto* sprite = hand->object().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
}

void ABCGameManager::HideUserTouchHand() {
    if (hand)
        if (auto* sprite = hand->object().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
}

void ABCGameManager::SetHandDefaultSize() {
    if (hand) hand->localScale = cursorDefaultSize;
}

void ABCGameManager::SetHandClickSize() {
    if (hand) hand->localScale = cursorClickSize;
}

void ABCGameManager::ReInitTracingPathCurve() {
    PathObjectMove* mover = handPOM.Get();
    if (!mover) return;
    Curve* c = mover->curve.Get();
    if (!c || !c->initialized) return;
    c->ReInit();
    mover->Stop();
    mover->SetTarget(0);
    mover->Move();
}

void ABCGameManager::Spell() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) return;
    const int id = ShapesManager::Shape::selectedShapeID;
    if (id < 0 || id >= static_cast<int>(catalogue->shapes.size())) return;
    const auto& clip = catalogue->shapes[static_cast<size_t>(id)].clip;
    if (!clip.Get()) return;
    if (AudioSources* sounds = Sounds()) sounds->PlaySFXClip(clip, false);
}

void ABCGameManager::Reflect(engine::Reflector& r) {
    r.Field("isRunning", isRunning);
    r.Field("hideShapeImageOnComplete", hideShapeImageOnComplete);
    r.Field("animateNumbersOnStart", animateNumbersOnStart);
    r.Field("quarterRestriction", quarterRestriction);
    r.Field("linePrefab", linePrefab);
    r.Field("handPOM", handPOM);
    r.Field("fillMaterial", fillMaterial);
    r.Field("selectedTracingPath", selectedTracingPath);
    r.Field("shapeParent", shapeParent);
    r.Field("shape", shape);
    r.Field("clickPostion", clickPostion);
    r.Field("direction", direction);
    r.Field("angle", angle);
    r.Field("angleOffset", angleOffset);
    r.Field("fillAmount", fillAmount);
    r.Field("clockWiseSign", clockWiseSign);
    r.Field("hand", hand);
    r.Field("cursorDefaultSize", cursorDefaultSize);
    r.Field("cursorClickSize", cursorClickSize);
    r.Field("targetQuarter", targetQuarter);
    r.Field("compoundShape", compoundShape);
    r.Field("handSparkles", handSparkles);
    r.Field("letterComplete", letterComplete);
    r.Method("NextShape", &ABCGameManager::NextShape);
    r.Method("NextShapeWithoutCreation", &ABCGameManager::NextShapeWithoutCreation);
    r.Method("PreviousShape", &ABCGameManager::PreviousShape);
    r.Method("RepeatShape", &ABCGameManager::RepeatShape);
    r.Method("ResetShape", &ABCGameManager::ResetShape);
    r.Method("HelpUser", &ABCGameManager::HelpUser);
    r.Method("EnableHandTracing", &ABCGameManager::EnableHandTracing);
    r.Method("DisableHandTracing", &ABCGameManager::DisableHandTracing);
    r.Method("ShowUserTouchHand", &ABCGameManager::ShowUserTouchHand);
    r.Method("HideUserTouchHand", &ABCGameManager::HideUserTouchHand);
    r.Method("SetHandDefaultSize", &ABCGameManager::SetHandDefaultSize);
    r.Method("SetHandClickSize", &ABCGameManager::SetHandClickSize);
    r.Method("ReInitTracingPathCurve", &ABCGameManager::ReInitTracingPathCurve);
    r.Method("Spell", &ABCGameManager::Spell);
    r.Method("HideTimerPanel", &ABCGameManager::HideTimerPanel);
    r.Method("EnableGameManager", &ABCGameManager::EnableGameManager);
    r.Method("DisableGameManager", &ABCGameManager::DisableGameManager);
    r.Method("Pause", &ABCGameManager::Pause);
    r.Method("Resume", &ABCGameManager::Resume);
}

void ABCGameManager::ReflectStatics(engine::Reflector& r) {
    r.Static("instance", instance);
}

}  // namespace game
