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
// Room the word leaves, as shares of the camera's view: the side buttons on either edge and,
// on a wide screen, the celebration's place on the right, so the finished word stays in view.
constexpr float kSideMargin = 0.12f;         // a side arrow's share of a wide screen
constexpr float kUprightSideMargin = 0.22f;  // and of an upright one
constexpr float kPopupShare = 0.36f;
constexpr float kHeightShare = 0.5f;
constexpr float kGap = 0.8f;  // between neighbouring letters, letter units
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
    float shift = 0;
    float scale = 1;
    if (const engine::Camera* camera = engine::Camera::main(); camera && parentScale > 0) {
        const float height = 2 * camera->orthographicSize;
        const float width = height * camera->aspect();
        const bool wide = width > height;
        const float room = width * (wide ? 1 - kSideMargin - kPopupShare : 1 - 2 * kUprightSideMargin);
        scale = std::min({1.0f, room / (size.x * parentScale), height * kHeightShare / (size.y * parentScale)});
        if (wide) shift = -width * (kPopupShare - kSideMargin) / 2;
    }
    word->scaleFactor = aspect > 0 ? scale / aspect : scale;
    word->sentenceOffset = {parentScale > 0 ? shift / parentScale : 0.0f, 0};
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
