#pragma once
// The puzzle album's level pages: one button per album word, wordsPerPage to a page, the pages
// side by side on a strip that slides by one page width; a page counter "current/total"; the
// page holding the last chosen word opens directly when the child comes back.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/text/Label.h"
#include "game/letters/WordExample.h"

namespace game {

class LevelsView : public engine::Component {
public:
    engine::Ref<engine::Object> levelViewPrefab;  // page template: a LevelPage and a RectTransform
    engine::Ref<engine::Object> prevLevelButton;
    engine::Ref<engine::Object> nextLevelButton;
    engine::Ref<engine::RectTransform> levelGroup;  // the strip, parent of every page
    engine::Ref<engine::Label> levelText;           // the page counter
    float animationSpeed = 2;                       // page widths per second
    int wordsPerPage = 6;                           // at least 1

    // Pages for `words` and wordsPerPage: 0 without words, else the words divided by
    // wordsPerPage rounded up (1 when there are fewer words than a page holds).
    int getTotalPages() const;
    void InitViews();
    engine::Routine CreateLevelView(std::vector<engine::Ref<WordExample>> wordsInPage, int pageIndex);
    // The chosen word's page in view at once, without a slide.
    void SetLevelOrder();
    void SetLevelText(int level);
    void Slide();
    void UpdateNavigationButtons();
    void EnablePrevLevelButton();
    void EnableNextLevelButton();
    void DisablePrevLevelButton();
    void DisableNextLevelButton();
    void ShowPreviousLevels();
    void ShowNextLevels();

    int currentLevelIndex() const { return m_currentLevelIndex; }
    int pageCount() const { return numLevelIndexes; }
    bool sliding() const { return isSliding; }
    float slideOffset() const { return animationSlideOffset; }

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    int numLevelIndexes = 0;
    int m_currentLevelIndex = 0;
    float animationSlideOffset = -1800;
    std::vector<engine::Ref<WordExample>> words;
    bool isSliding = false;
    int totalPages = 0;
};

// One page of level buttons.
class LevelPage : public engine::Component {
public:
    engine::Ref<engine::Object> LevelButtonPrefab;  // a LevelButtonIcon on its root, a Button inside

    // The button of one word; `puzzleIndex` is the word's index in the album. Its press first
    // stores the index as the album's PuzzleIndex, then fades to the "Puzzle" scene.
    void CreateButton(const WordExample& word, int puzzleIndex);
    void Reflect(engine::Reflector& r) override;
};

// The two pictures of a level button, and the mark of a word already built.
class LevelButtonIcon : public engine::Component {
public:
    engine::Ref<engine::Image> shadow;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Object> finishedMark;  // optional: shown once the word was built

    // Override sprite of shadow, then of image.
    void SetImage(const engine::Asset<engine::Sprite>& sprite);
    void SetFinished(bool finished);
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
