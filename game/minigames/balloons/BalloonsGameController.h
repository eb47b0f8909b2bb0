#pragma once
// The balloons game's rules: the short list of letters and the target among them, judging the
// balloon under a lifted finger, the score and its gauge, and the end of the level.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"

namespace engine {
class Collider2D;
}

namespace game {

class BalloonController;

class BalloonsGameController : public engine::Component {
public:
    engine::Ref<engine::AudioSource> correctAudioSrc;  // played when a target balloon pops
    engine::Ref<engine::AudioSource> wrongAudioSrc;    // played when another balloon pops
    int maxScore = 10;                                 // the score that ends the level
    engine::Ref<engine::Object> progress;              // carries the gauge image
    engine::Ref<engine::Image> targetShapeImage;       // the target's thumbnail; its sound source speaks it
    engine::Ref<engine::ArabicText> letterText;        // for the summary: the example word's first letter
    engine::Ref<engine::Image> wordImage;              // for the summary: the example word's picture
    int maxShapes = 5;                                 // catalogue letters in the short list
    float targetPercentage = 0.25f;                    // share of the short list the target takes
    engine::Ref<engine::Object> backButton;            // shown while the game runs
    int score = 0;
    static constexpr float waitBeforeSummary = 2;     // seconds from reaching maxScore to FinishLevel
    engine::Ref<engine::Image> progressImage;         // the image on `progress`, taken at start
    engine::Ref<SummaryOpener> summaryPopupOpener;    // the one on this object, taken at start
    std::vector<ShapesManager::Shape> managerShapes;  // the short list balloons draw from
    engine::Ref<Shape> target;                        // the target letter's Shape
    bool levelFinishing = false;                      // FinishLevel is scheduled or has run

    // Builds managerShapes and target from the current catalogue: a window of maxShapes
    // consecutive letters at a random start, a random target among them, and further copies of
    // the target so it makes up about targetPercentage of the list.
    void MakeShortListOfShapesAndChooseTarget();
    const std::vector<ShapesManager::Shape>& GetManagerShapes() const { return managerShapes; }
    // Judges the balloon under the point where the finger was lifted.
    void HandleTouchEvent();
    void UpdateScore();
    // One down, never below zero.
    void ReduceScore();
    // The end of the level (called by name after waitBeforeSummary): the summary opens and
    // every balloon goes.
    void FinishLevel();
    // Destroys every child of the scene object named "Balloons".
    void DestoryAllBalloons();

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    // The idle hint's move: along with the lowest live target balloon in view; false if none.
    bool HintMove(engine::Vec3& from, engine::Vec3& to) const;
    // The live balloon under the world point, skipping popped ones; nullptr when there is none.
    BalloonController* BalloonAt(engine::Vec2 point);
    void ShowProgress();
    std::vector<engine::Collider2D*> hits_;
};

}  // namespace game
