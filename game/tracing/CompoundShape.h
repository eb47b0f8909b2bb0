#pragma once
// A word or sentence made of letters traced one after the other; it can build its letters
// from a text, in rows centred on its own position.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace game {

class Shape;

class CompoundShape : public engine::Component {
public:
    float scaleFactor = 0.3f;                  // word scale relative to the screen (ApplyScale)
    std::vector<engine::Ref<Shape>> shapes;    // letters in tracing order
    std::string text;                          // rows separated by line feeds
    engine::Vec2 characterOffset{4.5f, 6.0f};  // letter and row spacing before scaling
    engine::Vec2 sentenceOffset{0, 0};         // local position given by ApplyOffset()
    engine::Asset<engine::AudioClip> audioClip;
    engine::Asset<engine::Sprite> addonPicture;

    // Index of the first letter not completed; -1 when all are (or there are none).
    int GetCurrentShapeIndex() const;
    // True when every letter is completed (true for none).
    bool IsCompleted() const;
    // Index of the letter whose object has this identity, or -1.
    int GetShapeIndexByInstanceID(engine::Handle ID) const;
    // Local scale (1, 1, 1) x scaleFactor x the main camera's aspect ratio.
    void ApplyScale();
    // Local position (sentenceOffset.x, sentenceOffset.y, 0).
    void ApplyOffset();
    // Rebuilds the letters from `text` with the spawner's catalogue templates.
    void Generate();
    // Rebuilds the letters as one row of these letter templates in reading order, the first
    // rightmost, each as wide as its box (LetterSize) with `gap` between neighbours (units of
    // the word before its scale), the row centred on the word; `text` only names the word. A
    // null template leaves a gap of characterOffset.x.
    void GenerateFromLetters(const std::vector<engine::Object*>& templates, float gap = 0.8f);
    // A letter template's size in the word's units before its scale: its "Content" box times its
    // own scale, or characterOffset for a letter without one.
    engine::Vec2 LetterSize(const engine::Object& letterTemplate) const;
    // Copies `prefab` under this word at world position `pos` and appends its letter.
    void CreateNewShape(engine::Object* prefab, const engine::Vec3& pos);

    void Reflect(engine::Reflector& r) override;

private:
    using Row = std::vector<engine::Object*>;  // letter templates of one row, nullptr for a gap
    // Replaces everything under the word with `rows`, centred on the word's position.
    void Build(const std::vector<Row>& rows);
};

}  // namespace game
