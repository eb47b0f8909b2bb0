/*
 * Builds a strip of word pages at the start, then slides it frame by frame towards the page the
 * arrows chose. OnStart sets the slide offset, copies the album's words and counts the pages
 * before it builds them and places the strip, since the later steps read what the earlier ones
 * stored. The arrow handlers change only the page index, the counter text and a flag; OnUpdate
 * does the moving and refreshes both arrows. A pressed word button writes its index to the shared
 * PuzzleAlbumManager, and SetLevelOrder reads that index to choose the opening page.
 */
#include "game/letters/LevelsView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Button.h"
#include "engine/render/LayoutGroup.h"
#include "engine/ui/AnimatedButton.h"
#include "engine/ui/SceneTransition.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"

namespace game {

namespace {

// Keeps the second image of a switched-off arrow faintly visible, at about 0.16, while the first
// goes fully clear.
constexpr float kDisabledSecondAlpha = 40.0f / 255.0f;

// The first `count` components of type T in hierarchy order (self, then children depth first),
// going through objects that are active themselves; allocates nothing.
template <class T>
int FirstInHierarchy(const engine::Object& o, T** out, int count, int found = 0) {
    // An inactive object ends its whole branch, so nothing below it is found even if the children
    // are active themselves.
    if (found >= count || !o.activeSelf()) return found;
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && found < count) out[found++] = t;
    // The running total goes down and comes back, so the next child writes to the slot after the
    // last one filled.
    for (const auto& child : o.children()) found = FirstInHierarchy(*child, out, count, found);
    return found;
}

void SetNavigationButton(engine::Object* button, bool on) {
    if (!button) return;
    engine::Image* images[2] = {nullptr, nullptr};
    const int n = FirstInHierarchy(*button, images, 2);
    // Hierarchy order decides which image is which. A button with a single image has only the one
    // that turns fully clear.
    if (n > 1) images[1]->color.a = on ? 1.0f : kDisabledSecondAlpha;
    if (n > 0) images[0]->color.a = on ? 1.0f : 0.0f;
    // An AnimatedButton takes the state through its setter; a plain Button's flag is written only
    // when there is no AnimatedButton.
    if (auto* animated = button->GetComponent<engine::AnimatedButton>())
        animated->SetInteractable(on);
    else if (auto* plain = button->GetComponent<engine::Button>())
        plain->interactable = on;
}

}  // namespace

// 13 words at 6 per page give (13 + 5) / 6 = 3 pages. A wordsPerPage below 1 counts as 1, which
// keeps the division from meeting zero.
int LevelsView::getTotalPages() const {
    const int n = int(words.size()), per = std::max(1, wordsPerPage);
    if (n == 0) return 0;
    if (n < per) return 1;
    return (n + per - 1) / per;
}

void LevelsView::OnStart() {
    // A strip whose row runs last page first (right to left, as the app reads) keeps page 0 at
    // its right end: the next page is one width to the left, brought in by moving the strip right.
    const auto* row = levelGroup->object().GetComponent<engine::HorizontalLayoutGroup>();
    const bool rightToLeft = row && row->reverseArrangement;
    // With a strip 1800 wide, page 2 rests at x = 3600 on a reversed row and at x = -3600
    // otherwise. The width is read only here, so a strip resized later keeps the old offset.
    animationSlideOffset = (rightToLeft ? 1.0f : -1.0f) * levelGroup->rect().width;
    const PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get();
    // Without an album, `words` keeps what it had, which is empty on a first start: no pages are
    // then built.
    if (album) words = album->words;
    totalPages = getTotalPages();
    InitViews();
    SetLevelOrder();
}

void LevelsView::InitViews() {
    engine::Object& strip = levelGroup->object();
    // The strip stays inactive until the routines of all pages have been started.
    strip.SetActive(false);
    const size_t per = size_t(std::max(1, wordsPerPage));
    for (int p = 0; p < totalPages; ++p) {
        const size_t from = size_t(p) * per;
        // The last page may be short: with 13 words and 6 per page, page 2 takes words 12 up to
        // min(13, 18), a single word.
        std::vector<engine::Ref<WordExample>> page(words.begin() + long(from),
                                                   words.begin() + long(std::min(words.size(), from + per)));
        StartRoutine(CreateLevelView(std::move(page), p));
    }
    strip.SetActive(true);
}

// The parameters are taken by value, so the coroutine owns its word list; a reference to
// InitViews' local vector could dangle after the wait.
engine::Routine LevelsView::CreateLevelView(std::vector<engine::Ref<WordExample>> wordsInPage, int pageIndex) {
    engine::RectTransform& strip = *levelGroup;
    engine::Object* copy = engine::Engine::Current().Instantiate(*levelViewPrefab, &strip);
    const engine::Rect area = strip.rect();
    // A page gets the strip's own size, the same width that OnStart used for the slide offset.
    engine::RectTransform::Ensure(*copy).sizeDelta = {area.width, area.height};
    LevelPage* page = copy->GetComponent<LevelPage>();
    // A null word gets no button but still uses up its position, so the words after it keep their
    // album index. At 6 per page, item 1 of page 2 is index 13.
    for (size_t i = 0; page && i < wordsInPage.size(); ++i)
        if (const WordExample* w = wordsInPage[i].Get()) page->CreateButton(*w, wordsPerPage * pageIndex + int(i));
    // Nothing is left to do after this wait, but the co_await is what makes this function a
    // coroutine.
    co_await engine::NextFrame();
}

// Needs totalPages, so it runs after the pages are counted. The page count shown and used by the
// arrows is set only here, and only with an album present.
void LevelsView::SetLevelOrder() {
    if (const PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get()) {
        numLevelIndexes = totalPages;
        // Integer division turns a word index into its page: index 13 at 6 per page gives page 2,
        // the third one.
        m_currentLevelIndex = album->PuzzleIndex() / std::max(1, wordsPerPage);
        // An index from a longer album must not open a page that is not there.
        m_currentLevelIndex = std::clamp(m_currentLevelIndex, 0, std::max(0, numLevelIndexes - 1));
        engine::RectTransform& strip = *levelGroup;
        // The same product is Slide's target, so the strip starts exactly at rest on this page.
        strip.anchoredPosition.x = animationSlideOffset * float(m_currentLevelIndex);
    }
    SetLevelText(m_currentLevelIndex + 1);
}

// Takes a page number counted from 1, so callers add 1 to the index.
void LevelsView::SetLevelText(int level) {
    if (auto* text = levelText.Get()) text->SetText(std::to_string(level) + "/" + std::to_string(numLevelIndexes));
}

void LevelsView::OnUpdate() {
    if (isSliding) Slide();
    UpdateNavigationButtons();
}

void LevelsView::Slide() {
    engine::RectTransform& strip = *levelGroup;
    // Worked out afresh each frame, so an arrow pressed during a slide redirects the strip from
    // wherever it is.
    const float target = animationSlideOffset * float(m_currentLevelIndex);
    const engine::Vec2 at = strip.anchoredPosition;
    // The exact float comparison works because the final step stores the target itself, not a sum
    // close to it. The flag therefore clears on the frame after arrival.
    if (at.x == target) {
        isSliding = false;
        return;
    }
    // The offset may be negative but a step must not be. A width of 1800 at speed 2 over a 0.02 s
    // frame gives 72 units.
    const float step = std::fabs(animationSlideOffset) * animationSpeed * engine::Time::deltaTime();
    const engine::Vec2 to{target, 0};
    const engine::Vec2 d = to - at;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // The last step lands on the target instead of overshooting it.
    const engine::Vec2 next = distance <= step ? to : at + d * (step / distance);
    strip.anchoredPosition = {next.x, at.y};
}

// Both arrows are switched on first and the ends switched off after, so a single page leaves both
// off. The other order would undo the switching off.
void LevelsView::UpdateNavigationButtons() {
    EnablePrevLevelButton();
    EnableNextLevelButton();
    if (m_currentLevelIndex == 0) DisablePrevLevelButton();
    if (m_currentLevelIndex == numLevelIndexes - 1) DisableNextLevelButton();
}

void LevelsView::EnablePrevLevelButton() {
    SetNavigationButton(prevLevelButton.Get(), true);
}
void LevelsView::EnableNextLevelButton() {
    SetNavigationButton(nextLevelButton.Get(), true);
}
void LevelsView::DisablePrevLevelButton() {
    SetNavigationButton(prevLevelButton.Get(), false);
}
void LevelsView::DisableNextLevelButton() {
    SetNavigationButton(nextLevelButton.Get(), false);
}

// On page 0 the index stays put; the slide flag is still set, and Slide clears it when it finds
// the strip at its target.
void LevelsView::ShowPreviousLevels() {
    m_currentLevelIndex = std::max(m_currentLevelIndex - 1, 0);
    SetLevelText(m_currentLevelIndex + 1);
    isSliding = true;
}

void LevelsView::ShowNextLevels() {
    // With 3 pages, a press on page 2 gives min(3, 2) = 2, so the last page stays.
    m_currentLevelIndex = std::min(m_currentLevelIndex + 1, numLevelIndexes - 1);
    // No pages: stay on the first rather than go below it.
    m_currentLevelIndex = std::max(m_currentLevelIndex, 0);
    SetLevelText(m_currentLevelIndex + 1);
    isSliding = true;
}

// The registered names are separate strings: renaming a member does not rename its entry here.
void LevelsView::Reflect(engine::Reflector& r) {
    r.Field("levelViewPrefab", levelViewPrefab);
    r.Field("prevLevelButton", prevLevelButton);
    r.Field("nextLevelButton", nextLevelButton);
    r.Field("levelGroup", levelGroup);
    r.Field("levelText", levelText);
    r.Field("animationSpeed", animationSpeed);
    r.Field("wordsPerPage", wordsPerPage);
    r.Field("numLevelIndexes", numLevelIndexes);
    r.Field("m_currentLevelIndex", m_currentLevelIndex);
    r.Field("animationSlideOffset", animationSlideOffset);
    r.Field("isSliding", isSliding);
    r.Field("totalPages", totalPages);
    r.Method("ShowPreviousLevels", &LevelsView::ShowPreviousLevels);
    r.Method("ShowNextLevels", &LevelsView::ShowNextLevels);
}

void LevelPage::CreateButton(const WordExample& word, int puzzleIndex) {
    engine::Object* copy = engine::Engine::Current().Instantiate(*LevelButtonPrefab, &transform());
    engine::Button* button = nullptr;
    // The Button may sit on the copy's root or on any active child; one under an inactive object
    // is not found.
    FirstInHierarchy(*copy, &button, 1);
    if (auto* icon = copy->GetComponent<LevelButtonIcon>()) {
        icon->SetImage(word.image);
        const PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get();
        // Without an album the word counts as not finished.
        icon->SetFinished(album && album->IsFinished(puzzleIndex));
    }
    // The listeners below need a Button, so a template without one stops here with its name in the
    // message.
    if (!button) throw engine::MissingReferenceError("level button template '" + copy->name + "' has no Button");
    auto* transition = button->object().AddComponent<engine::SceneTransition>();
    transition->sceneName = "Puzzle";
    engine::Ref<engine::SceneTransition> fade = transition;
    // The index is stored before the scene change begins.
    button->onClick.AddListener([puzzleIndex] {
        // The index is captured by value, so each button keeps its own; the album is looked up at
        // the press, not when the button is made.
        if (PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get()) album->SetPuzzleIndex(puzzleIndex);
    });
    button->onClick.AddListener([fade] {
        if (auto* t = fade.Get()) t->StartTransition();
    });
}

void LevelPage::Reflect(engine::Reflector& r) {
    r.Field("LevelButtonPrefab", LevelButtonPrefab);
}

// Both images are used without a test and must be set, unlike finishedMark, which may be left out.
void LevelButtonIcon::SetImage(const engine::Asset<engine::Sprite>& sprite) {
    shadow->overrideSprite = sprite;
    image->overrideSprite = sprite;
}

void LevelButtonIcon::SetFinished(bool finished) {
    if (auto* mark = finishedMark.Get()) mark->SetActive(finished);
}

void LevelButtonIcon::Reflect(engine::Reflector& r) {
    r.Field("shadow", shadow);
    r.Field("image", image);
    r.Field("finishedMark", finishedMark);
}

}  // namespace game
