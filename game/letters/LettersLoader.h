#pragma once
// The letter grid: one item per letter of the current catalogue, in catalogue order, each
// named after its letter's template and showing the letter's thumbnail.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class LettersLoader : public engine::Component {
public:
    engine::Ref<engine::Transform> pointersParent;  // the grid container; items become its children
    engine::Ref<engine::Object> prefaby;            // item template: "Button/Item" image, SelectLetter on its root
    // The current catalogue's own record list, taken at start; owned by the (persistent) catalogue.
    std::vector<ShapesManager::Shape>* shapes = nullptr;

    // Builds the grid from `shapes`; records without a template with a Shape are reported and skipped.
    void CreateLetterButtons();

    // Lights the item's first `stars` of its three star pictures ("Button/Stars/Star1".."Star3",
    // optional) and leaves the rest faint.
    static void ShowStars(engine::Object& item, ShapesManager::Shape::StarsNumber stars);

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

// On each grid item: makes the item's letter (found by this object's name) the current one.
class SelectLetter : public engine::Component {
public:
    // Stores the index of the first record whose template has this object's name, or -1.
    void SetLetterName();
    void Reflect(engine::Reflector& r) override;
};

// A picture and its shadow copy, showing the same sprite.
class Icon : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> shadow;

    // Override sprite of icon, then shadow.
    void SetImage(const engine::Asset<engine::Sprite>& sprite);
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
