#pragma once
// The sorting game: three consecutive letters on three boxes, and the pictures of their words,
// one at a time, to be dragged into the box of the word's first letter.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/letters/WordExample.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/tracing/Shape.h"

namespace game::SortingImages {

class SortingBox;
class SortingItem;

class GameController : public engine::Component {
public:
    static constexpr int maxShapes = 3;  // letters chosen
    // How far the finger may move between press and release for the press to count as a tap.
    static constexpr float tapDistance = 0.25f;

    engine::Vec2 mousePos{0, 0};
    engine::Ref<engine::Transform> item;  // the picture being dragged
    engine::Ref<engine::Transform> spwanArea;
    engine::Ref<engine::Object> itemPrefab;  // carries a SortingItem
    engine::Ref<engine::AudioSource> correct;
    engine::Ref<engine::AudioSource> wrong;
    engine::Ref<SummaryOpener> winPopup;  // its popup shows the three letters and a picture of each
    engine::Ref<engine::Object> backButton;
    std::vector<engine::Ref<Shape>> letters;  // the chosen letters, in catalogue order
    std::vector<engine::Ref<SortingBox>> boxes;
    std::vector<engine::Ref<WordExample>> wordExamples;  // the shuffled queue
    int currentExampleIndex = 0;                         // the picture on screen; also the number sorted
    engine::Vec2 dragOffect{0, 0};

    // Rebuilds `letters`: maxShapes consecutive letters of the current catalogue, drawn again
    // (a few times, then the first run that works) while none of them has a word for a box.
    void MakeShortListOfShapes();
    // The queue of the chosen letters' words, shuffled. Only words whose first letter has a box
    // are queued: any other could never be sorted.
    void CreateWordExamplesList();
    engine::Routine CreateImage();
    void GrabItem();
    void DragItem();
    void PlaceBrick();
    void FinishLevel();
    // The picture waiting to be sorted (or being dragged), or nullptr.
    SortingItem* CurrentPicture() const;
    // The drag that sorts it: from the picture to its box (world points); false when none.
    bool RightMove(engine::Vec3& from, engine::Vec3& to) const;

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    // The letters from `start` on, and the queue they give (not shuffled).
    void ChooseLetters(int start);
    bool HasBox(const Shape* letter) const;
    // Puts each letter, and the picture of its first sorted word, on the summary popup.
    void FillSummary();
    // Says the three letters one after another once the popup is open.
    engine::Routine SayLetters();
    engine::Vec2 grabPos_{0, 0};  // pointer position at the grab, to tell a tap from a drag
};

}  // namespace game::SortingImages
