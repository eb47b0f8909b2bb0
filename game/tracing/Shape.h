#pragma once
// A traceable letter: its strokes (tracing paths) in tracing order, and its content for the
// other games (thumbnail, spoken sound, vowels, example words).
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class TracingPath;

class Shape : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> words;  // example words, each with a WordExample
    engine::Asset<engine::Sprite> thumbnail;
    engine::Asset<engine::AudioClip> speech;
    std::vector<engine::Asset<engine::AudioClip>> vowels;
    std::vector<engine::Ref<TracingPath>> tracingPaths;  // strokes in tracing order
    bool completed = false;                              // set and cleared by the tracing game
    bool enablePriorityOrder = true;                     // strokes must be traced in list order
    engine::Ref<engine::Animator> animator;              // the letter object's, when the scene sets none
    engine::Ref<engine::Transform> content;              // direct child "Content", when the scene sets none
    int ID = 0;                                          // catalogue index, written into the template

    // Index of the first path not completed; -1 when all are (or there are none).
    int GetCurrentPathIndex() const;
    // Whether the child may trace `tracingPath` now (see the .cpp for the rules).
    bool IsCurrentPath(const TracingPath* tracingPath) const;
    // Index of the path in tracingPaths, or -1.
    int GetPathIndex(const TracingPath* tracingPath) const;
    // Highlights the numbers of path `index` and dims the others; -1 highlights none.
    void ShowPathNumbers(int index);
    // shapes[ID] of the current catalogue, or nullptr (no catalogue, ID out of range).
    ShapesManager::Shape* GetShapeFromShapesManager() const;
    // Text before the first "-" in the name of the word shown by the tracing game, else of
    // this letter's own object.
    std::string GetTitle() const;

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
