// The controller's input and hit test: the pointer each frame, the touched stroke, its selection.
#include "engine/physics/Collider2D.h"
#include "engine/render/Image.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ABCGameManagerShared.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

using namespace abc_detail;

void ABCGameManager::HandleInput() {
    const engine::Camera* camera = engine::Camera::main();
    engine::Vec3 p = GetCurrentPlatformClickPosition(camera);
    p.z = 0;
    DrawHand(p);

    Shape* current = shape.Get();
    if (!current || current->completed) return;

    const bool held = engine::Input::GetMouseButton(0);
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool up = engine::Input::GetMouseButtonUp(0);
    // A quick tap can press and release within one frame: it is traced as a press first (a dot
    // is finished by a tap), then released.
    if (held || (down && up)) {
        hit2d = HitTest();
        if (hit2d) {
            SetSparkles(true);
            engine::Object& hitObject = hit2d.collider->object();
            if (hitObject.CompareTag("Point")) {
                const bool outOfTurn = OnPointHitCollider(hit2d);
                if (down && outOfTurn) {
                    NotHere();
                } else if (down || (notHereGuiding_ && selectedTracingPath)) {
                    // The finger found the start (perhaps sliding on from a "not here"): the
                    // guiding hand makes way for the touch hand.
                    notHereGuiding_ = false;
                    DisableHandTracing();
                    ShowUserTouchHand();
                }
            } else if (hitObject.CompareTag("Collider") && down) {
                NotHere();  // on the letter, but not where a stroke starts
            }
        }
        TraceSelected();
    }
    if (!held && up) {
        if (TracingPath* lifted = selectedTracingPath.Get(); lifted && !lifted->completed) {
            signals.lift.Invoke();
            if (AudioSources* sounds = Sounds()) sounds->PlayDrainSFX();  // the fill drains away
        }
        SetSparkles(false);
        HideUserTouchHand();
        if (Shape* s = shape.Get(); s && !s->completed) StartAutoTracing(s, 1.0f);
        notHereGuiding_ = false;
        ResetPath();
    }
}

void ABCGameManager::NotHere() {
    if (AudioSources* sounds = Sounds()) sounds->PlayNotHereSFX();
    ShowUserTouchHand();
    StartAutoTracing(shape.Get(), 0.0f);  // the guiding hand shows the right start at once
    notHereGuiding_ = true;
}

void ABCGameManager::TraceSelected() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path || path->completed) return;

    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (catalogue && catalogue->enableTracingLimit && !HitTest()) {
        if (AudioSources* sounds = Sounds()) sounds->PlayWrongSFX();
        signals.wrongMove.Invoke();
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

bool ABCGameManager::OnPointHitCollider(const engine::RaycastHit2D& hit) {
    TracingPath* path = hit.collider ? hit.collider->object().GetComponentInParent<TracingPath>(true) : nullptr;
    selectedTracingPath = path;
    if (!path) return false;

    // The counter moves on even when the path turns out not to be traceable now.
    path->DisableCurrentPoint();
    path->tracedPoints += 1;
    path->EnableCurrentPoint();

    Shape* owner = path->shape.Get();
    if (path->completed || !owner || !owner->IsCurrentPath(path)) {
        // Starting a stroke out of turn is a wrong move; sliding over a finished one is not.
        const bool outOfTurn = !path->completed;
        if (outOfTurn && engine::Input::GetMouseButtonDown(0)) signals.wrongMove.Invoke();
        ClearSelection();
        return outOfTurn;
    }
    path->FinishNumberGlides();
    path->StopAllRoutines();
    if (engine::Image* fill = path->fillImage.Get()) fill->color = FirstKeyColour(fillMaterial);
    if (Curve* c = path->curve.Get()) c->Init();
    if (!owner->enablePriorityOrder) shape = owner;
    return false;
}

void ABCGameManager::TracePath() {
    TracingPath* path = selectedTracingPath.Get();
    if (!path) return;
    if (!LineMode() && !path->HasFillPicture()) {
        fillAmount = 1;  // nothing to fill: the guide points alone decide
    } else if (!LineMode()) {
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

void ABCGameManager::SetSparkles(bool on) {
    if (engine::ParticleSystem* sparkles = handSparkles.Get()) sparkles->emission().SetEnabled(on);
}

}  // namespace game
