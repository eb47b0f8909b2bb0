// Set-up, pause and resume, spelling and the reflected fields; the input, the fills and the navigation are in
// ABCGameManagerInput.cpp, ABCGameManagerFills.cpp and ABCGameManagerNavigation.cpp.
#include "game/tracing_game/ABCGameManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "game/common/CommonUtil.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing/UserTraceInput.h"
#include "game/tracing_game/ABCGameManagerShared.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

using namespace abc_detail;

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
        // A default scale of 1.2 shrinks to 1 while pressed.
        cursorClickSize = cursorDefaultSize / 1.2f;
    }
    letterComplete = object().GetComponent<LetterComplete>();
    if (handSparkles) handSparkles->emission().SetEnabled(false);
    // Either a chosen catalogue or a typed text must exist. Otherwise set-up ends here, before the
    // hand is looked up or a letter is built.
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

void ABCGameManager::RemoveShown() {
    auto& eng = Eng();
    // The word is looked for first because it holds letters of its own: searching for a Shape
    // first could remove one letter and leave the rest. Removal is immediate so that the searches
    // by type in CreateShape cannot find the old object.
    if (auto* word = eng.FindObjectOfType<CompoundShape>())
        eng.DestroyImmediate(&word->object());
    else if (auto* letter = eng.FindObjectOfType<Shape>())
        eng.DestroyImmediate(&letter->object());
}

void ABCGameManager::CreateShape() {
    auto& eng = Eng();
    RemoveShown();
    tracingWord = false;

    try {
        // With a typed text present no catalogue letter is built here, though the one shown has
        // already been removed.
        if (!eng.FindObjectOfType<UserTraceInput>()) {
            ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
            ShapesManager::Shape& record = catalogue.GetCurrentShape();
            engine::Object& prefab = *record.prefab;
            engine::Object* copy = eng.Instantiate(prefab, engine::Vec3(0, 0, 0), 0.0f);
            copy->transform().SetParent(&*shapeParent, true);  // throws when the scene set no parent
            // Set after parenting, so the letter sits at the prefab's own offset from shapeParent
            // whatever parenting did to its position.
            copy->transform().localPosition = prefab.transform().localPosition;
            copy->name = prefab.name;

            catalogue.lastSelectedGroup = ShapesManager::Shape::selectedShapeID;
            // This search decides between word and letter: a CompoundShape in the new copy makes
            // it a word, and finding none clears compoundShape for a single letter.
            compoundShape = eng.FindObjectOfType<CompoundShape>();
            if (compoundShape) {
                // Only a word is rescaled, equally on all axes. A scaleFactor of 0.5 and an aspect
                // ratio of 0.9 would give 0.45; a single letter keeps the scale it was built with.
                copy->transform().localScale =
                    engine::Vec3(1, 1, 1) * compoundShape->scaleFactor * CommonUtil::ShapeGameAspectRatio();
                // A word is traced from its first letter on. An empty list makes at() throw, which
                // ends in the catch below before any hand or sound starts.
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
    // Input is switched on and observers are told only when there is a letter to trace. After a
    // failed build isRunning keeps its earlier value.
    if (shape) {
        isRunning = true;
        signals.letterStarted.Invoke();
    }
}

bool ABCGameManager::TimerExists() {
    // No play-time timer is part of this game yet; once one is registered, its presence counts.
    auto& eng = Eng();
    // Without a registered Timer type no search is needed, so the walk over all live objects is
    // skipped.
    if (!eng.registry().Find("Timer")) return false;
    bool found = false;
    eng.ForEachLiveObject([&](engine::Object& o) {
        // Once found is set the remaining visits do nothing. A Timer on an inactive object does
        // not count.
        if (!found && o.activeInHierarchy() && o.GetComponent("Timer")) found = true;
    });
    return found;
}

void ABCGameManager::Pause() {
    // Without a Timer this leaves input running; DisableGameManager is the way to stop it
    // unconditionally.
    if (isRunning && TimerExists()) isRunning = false;
}

void ABCGameManager::Resume() {
    // Does not ask whether Pause came first: with a Timer present it also turns on input that
    // DisableGameManager turned off. A typed text blocks it.
    if (TimerExists() && !Eng().FindObjectOfType<UserTraceInput>()) isRunning = true;
}

void ABCGameManager::Spell() {
    // While the letter's word is traced, the sound button says the word.
    if (CompoundShape* word = compoundShape.Get(); tracingWord && word && word->audioClip.Get()) {
        if (AudioSources* sounds = Sounds()) sounds->PlaySFXClip(word->audioClip, false);
        return;
    }
    // A word without a clip of its own also comes here and falls back to the catalogue record's
    // clip. Having no catalogue means silence, not an error.
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) return;
    const int id = ShapesManager::Shape::selectedShapeID;
    // The sign is tested before the casts below, since a negative id would turn into a huge index.
    // With 28 records, ids 0 to 27 pass.
    if (id < 0 || id >= static_cast<int>(catalogue->shapes.size())) return;
    const auto& clip = catalogue->shapes[static_cast<size_t>(id)].clip;
    if (!clip.Get()) return;
    if (AudioSources* sounds = Sounds()) sounds->PlaySFXClip(clip, false);
}

// The strings repeat the member names letter for letter, clickPostion included, and anything that
// looks a member up by name depends on them, so keep a string when renaming its member. hit2d,
// signals and the private scratch members are not listed.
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
    r.Field("tracingWord", tracingWord);
    r.Method("NextShape", &ABCGameManager::NextShape);
    r.Method("NextShapeWithoutCreation", &ABCGameManager::NextShapeWithoutCreation);
    r.Method("PreviousShape", &ABCGameManager::PreviousShape);
    r.Method("RepeatShape", &ABCGameManager::RepeatShape);
    r.Method("ResetShape", &ABCGameManager::ResetShape);
    r.Method("HelpUser", &ABCGameManager::HelpUser);
    r.Method("TraceWord", &ABCGameManager::TraceWord);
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
