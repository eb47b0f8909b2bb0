#pragma once
// The tracing scene's controller: builds the current letter (or word), reads the pointer each
// frame, fills or draws the touched stroke, finishes paths and letters, moves between letters
// and shows the child the way with the guiding hand.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Collider2D;
}

namespace game {

class CompoundShape;
class LetterComplete;
class PathObjectMove;
class Shape;
class TracingPath;
class WordExample;

class ABCGameManager : public engine::Component {
public:
    static inline engine::Ref<ABCGameManager> instance;  // the live controller, first one wins

    bool isRunning = true;                             // input is read each frame only while true
    bool hideShapeImageOnComplete = false;             // a finished letter's picture is switched off
    bool animateNumbersOnStart = true;                 // number markers glide in when a single letter starts
    bool quarterRestriction = true;                    // the radial fill advances at most a quarter at a time
    engine::Ref<engine::Object> linePrefab;            // stroke template the paths copy in LINE mode
    engine::Ref<PathObjectMove> handPOM;               // the guiding hand's mover; "TracingHand" when unset
    engine::Gradient fillMaterial;                     // key 0 colours fills, the whole gradient colours strokes
    engine::Ref<TracingPath> selectedTracingPath;      // the path being traced now
    engine::Ref<engine::Transform> shapeParent;        // the letter is built under it
    engine::Ref<Shape> shape;                          // the letter traced now (in a word: its current letter)
    engine::Vec3 clickPostion{0, 0, 0};                // last world pointer position used by a fill
    engine::Vec2 direction{0, 0};                      // pointer minus the radial path's centroid
    float angle = 0;                                   // radial fill angle, degrees
    float angleOffset = 0;                             // radial fill start offset, degrees
    float fillAmount = 0;                              // 0..1 on the selected path
    float clockWiseSign = 0;                           // +1 clockwise radial fill, -1 otherwise
    engine::Ref<engine::Transform> hand;               // the touch hand (carries a SpriteRenderer)
    engine::Vec3 cursorDefaultSize{1, 1, 1};           // hand's local scale at start
    engine::Vec3 cursorClickSize{1, 1, 1};             // cursorDefaultSize / 1.2
    float targetQuarter = 0;                           // radial angle bound, degrees (90 from start)
    engine::RaycastHit2D hit2d;                        // last hit test; its collider lives until destroyed
    engine::Ref<CompoundShape> compoundShape;          // the word shown, or none for a single letter
    engine::Ref<engine::ParticleSystem> handSparkles;  // optional sparkles on the touch hand
    engine::Ref<LetterComplete> letterComplete;        // the celebration on this object
    bool tracingWord = false;                          // the word shown is the letter's own, built by TraceWord

    // What happens to the child's tracing, for observers beside the controller (the progress
    // recorder); the controller itself keeps no record of it.
    struct Signals {
        engine::Event<> letterStarted;   // a letter or word was built, or reset to be traced again
        engine::Event<> wrongMove;       // the finger left the letter, or touched a stroke out of turn
        engine::Event<> lift;            // the finger lifted in the middle of a stroke
        engine::Event<> helped;          // help finished a stroke
        engine::Event<> letterFinished;  // the letter (or a word of the catalogue) is finished
        engine::Event<> wordFinished;    // the letter's own word (TraceWord) is finished
    };
    Signals signals;

    // Every frame while isRunning.
    void HandleInput();

    // ---- navigation and help (buttons, popups, animation events) ----
    void NextShape();
    void NextShapeWithoutCreation();
    void PreviousShape();
    void RepeatShape();
    void ResetShape();
    void HelpUser();
    // The celebration's "trace a word": builds the current letter's short word (ShortWord) in
    // place of the letter, to be traced letter by letter; nothing when the letter has none.
    void TraceWord() { BuildWord(); }
    // As TraceWord; false (nothing changed) when the current letter has no short word.
    bool BuildWord();
    // The word a letter offers to trace: of its example words with a picture and two or three
    // letters (marks not counted) that all have templates, the shortest, the first of them in
    // its list; nullptr when there is none.
    static WordExample* ShortWord(const Shape& letter);
    // ShortWord of the current catalogue record's letter, or nullptr.
    static WordExample* CurrentShortWord();
    // Highlights `s`'s current path and starts the guiding hand on it after traceDelay seconds.
    void StartAutoTracing(Shape* s, float traceDelay);
    void EnableHandTracing();
    void DisableHandTracing();
    void ShowUserTouchHand();
    void HideUserTouchHand();
    void SetHandDefaultSize();
    void SetHandClickSize();
    void ReInitTracingPathCurve();
    // Plays the current catalogue record's clip.
    void Spell();
    void HideTimerPanel() {}
    void EnableGameManager() { isRunning = true; }
    void DisableGameManager() { isRunning = false; }
    // Only with a play-time Timer in the scene.
    void Pause();
    void Resume();

    // World position of the pointer (mouse, first touch, or the screen origin), z = 0.
    static engine::Vec3 GetCurrentPlatformClickPosition(const engine::Camera* camera);

    // ---- one frame's pieces, public so tests can drive them ----
    void RadialFill();
    void LinearFill();
    void PointFill();
    void DrawLine();
    void CheckPathComplete();
    bool CheckShapeComplete() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);

    // angleOffset for a radial fill image (degrees); 0 for any other fill kind or origin.
    static float RadialAngleOffset(engine::FillMethod method, int origin, bool clockwise);

private:
    void Init();
    void CreateShape();
    // Removes the letter or word shown (at most one object, at once).
    void RemoveShown();
    void DrawHand(engine::Vec3 clickPosition);
    void DrawBrightEffect(engine::Vec3) {}
    engine::RaycastHit2D HitTest();
    // Selects the touched guide point's path; true when that path may not be traced now.
    bool OnPointHitCollider(const engine::RaycastHit2D& hit);
    // Fills or draws the selected path for this frame (a finger off the letter drops it).
    void TraceSelected();
    // A press on the letter away from the stroke to trace: a soft sound, and the guiding hand
    // shows where that stroke starts.
    void NotHere();
    void TracePath();
    void ResetPath();
    void ReleasePath();
    void ClearSelection();
    void ResetTargetQuarter() { targetQuarter = 90; }
    void OnShapeComplete();
    void SetSparkles(bool on);
    static bool TimerExists();

    bool notHereGuiding_ = false;  // the guiding hand runs under a held finger after a "not here"

    engine::Routine FinishHelpedLetterWhenFilled(engine::Ref<TracingPath> path, engine::Ref<Shape> letter);
    void FinishHelpedLetter(Shape* letter);

    // Scratch list for the hit test; a copy starts with its own empty list.
    struct Overlaps {
        std::vector<engine::Collider2D*> list;
        Overlaps() = default;
        Overlaps(const Overlaps&) {}
        Overlaps& operator=(const Overlaps&) { return *this; }
    } overlaps_;
};

}  // namespace game
