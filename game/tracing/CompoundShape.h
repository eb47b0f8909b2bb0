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
    // Copies `prefab` under this word at world position `pos` and appends its letter.
    void CreateNewShape(engine::Object* prefab, const engine::Vec3& pos);

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
