// The letter's own word, offered by its celebration: which word, and building it to be traced.
#include <algorithm>

#include "engine/core/Log.h"
#include "game/common/CommonUtil.h"
#include "game/letters/WordExample.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Shape.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/ABCGameManagerShared.h"
#include "game/tracing_game/LetterComplete.h"

namespace game {

using namespace abc_detail;

namespace {
// Room the word leaves, as shares of the camera's view. On a wide screen: the side arrow on the
// left and the celebration's place on the right, so the finished word stays in view. On an
// upright one the word goes above the side arrows' row, where it can take the whole width (the
// celebration opens below).
constexpr float kSideMargin = 0.12f;         // a side arrow's share of a wide screen's width
constexpr float kPopupShare = 0.36f;         // the celebration's share of it
constexpr float kHeightShare = 0.5f;         // the word's height at most, of a wide screen
constexpr float kUprightMargin = 0.05f;      // each edge's share of an upright screen's width
constexpr float kUprightArrowHalf = 0.08f;   // half the side arrows' row, of the same width
constexpr float kUprightHeightShare = 0.2f;  // the word's height at most, of an upright screen
constexpr float kGap = 0.8f;                 // between neighbouring letters, letter units
}  // namespace

WordExample* ABCGameManager::ShortWord(const Shape& letter) {
    WordExample* best = nullptr;
    for (const auto& ref : letter.words) {
        engine::Object* o = ref.Get();
        auto* word = o ? o->GetComponent<WordExample>() : nullptr;
        // The button shows the word's picture, so a word without one cannot be offered.
        if (!word || (word->image.name.empty() && !word->image)) continue;
        const size_t n = word->letters.size();
        if (n < 2 || n > 3) continue;
        if (std::any_of(word->letters.begin(), word->letters.end(), [](const auto& l) { return !l.Get(); })) continue;
        if (!best || n < best->letters.size()) best = word;
    }
    return best;
}

WordExample* ABCGameManager::CurrentShortWord() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    const int id = ShapesManager::Shape::selectedShapeID;
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->shapes.size())) return nullptr;
    engine::Object* prefab = catalogue->shapes[static_cast<size_t>(id)].prefab.Get();
    const Shape* letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
    return letter ? ShortWord(*letter) : nullptr;
}

bool ABCGameManager::BuildWord() {
    WordExample* example = CurrentShortWord();
    if (!example) {
        engine::Log::Warning("ABCGameManager: letter " + std::to_string(ShapesManager::Shape::selectedShapeID) +
                             " has no word of two or three letters to trace");
        return false;
    }
    if (!shapeParent) {
        engine::Log::Warning("ABCGameManager: no shapeParent to build the word under");
        return false;
    }
    auto& eng = Eng();
    StopRoutine("FinishHelpedLetter");
    if (LetterComplete* celebration = letterComplete.Get()) celebration->Cancel();
    DisableHandTracing();
    ClearSelection();
    RemoveShown();

    std::vector<engine::Object*> templates;
    engine::Vec2 size{0, 0};  // the row's width and its tallest letter, letter units
    engine::Object* object = eng.CreateObject(example->text + "-sentence", &*shapeParent);
    auto* word = object->AddComponent<CompoundShape>();
    for (const auto& letter : example->letters) {
        templates.push_back(&letter->object());
        const engine::Vec2 s = word->LetterSize(letter->object());
        size.x += s.x;
        size.y = std::max(size.y, s.y);
    }
    size.x += kGap * static_cast<float>(templates.size() - 1);
    word->text = example->text;
    word->audioClip = example->speech;
    word->addonPicture = example->image;

    // As large as a letter alone at most, and within the room the screen leaves.
    const float aspect = CommonUtil::ShapeGameAspectRatio();
    const float parentScale = shapeParent->lossyScale().x;
    engine::Vec2 shift{0, 0};
    float scale = 1;
    if (const engine::Camera* camera = engine::Camera::main(); camera && parentScale > 0) {
        const float height = 2 * camera->orthographicSize;
        const float width = height * camera->aspect();
        const bool wide = width > height;
        const float room = width * (wide ? 1 - kSideMargin - kPopupShare : 1 - 2 * kUprightMargin);
        const float tallest = height * (wide ? kHeightShare : kUprightHeightShare);
        scale = std::min({1.0f, room / (size.x * parentScale), tallest / (size.y * parentScale)});
        if (wide)
            shift.x = -width * (kPopupShare - kSideMargin) / 2;
        else
            shift.y = width * kUprightArrowHalf + size.y * parentScale * scale * 0.6f;
    }
    word->scaleFactor = aspect > 0 ? scale / aspect : scale;
    if (parentScale > 0) word->sentenceOffset = {shift.x / parentScale, shift.y / parentScale};
    word->GenerateFromLetters(templates, kGap);

    compoundShape = word;
    tracingWord = true;
    shape = word->shapes.empty() ? nullptr : word->shapes.front();
    if (!shape) return false;
    isRunning = true;
    StartAutoTracing(shape.Get(), 0.5f);
    signals.letterStarted.Invoke();
    Spell();
    return true;
}

}  // namespace game
