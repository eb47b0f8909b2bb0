/*
 * Builds the letter grid and lets an item make its letter the current one. The two halves are
 * linked by object name: CreateLetterButtons names each copy after its letter's template, and
 * SelectLetter looks that name up in the current catalogue to set selectedShapeID. The record list
 * is taken at start, before the grid is built from it. Icon stands apart and puts one sprite on
 * two images.
 */
#include "game/letters/LettersLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "game/tracing/Shape.h"

namespace game {

void LettersLoader::OnStart() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) {
        engine::Log::Error("LettersLoader on '" + object().Path() + "': no current letter catalogue");
        return;
    }
    // Points at the live list, so the stars are read as they stand when the grid is built.
    shapes = &catalogue->shapes;
    CreateLetterButtons();
}

void LettersLoader::ShowStars(engine::Object& item, ShapesManager::Shape::StarsNumber stars) {
    // The enum's numeric value serves as the count: 2 leaves Star1 and Star2 opaque and Star3 at a
    // quarter opacity.
    const int earned = static_cast<int>(stars);
    for (int k = 1; k <= 3; ++k) {
        engine::Transform* star = item.transform().Find("Button/Stars/Star" + std::to_string(k));
        if (auto* image = star ? star->object().GetComponent<engine::Image>() : nullptr)
            image->color = k <= earned ? engine::Color::White() : engine::Color{1, 1, 1, 0.25f};
    }
}

void LettersLoader::CreateLetterButtons() {
    const std::string who = "LettersLoader on '" + object().Path() + "': ";
    engine::Transform* parent = pointersParent.Get();
    engine::Object* item = prefaby.Get();
    // shapes is null until OnStart has found a catalogue.
    if (!parent || !item || !shapes) {
        engine::Log::Error(who + "pointersParent, prefaby or the catalogue is missing");
        return;
    }
    auto& engine = engine::Engine::Current();
    parent->object().SetActive(false);
    for (size_t i = 0; i < shapes->size(); ++i) {
        engine::Object* prefab = (*shapes)[i].prefab.Get();
        Shape* letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
        if (!letter) {
            engine::Log::Error(who + "record " + std::to_string(i) + " has no template with a Shape");
            continue;
        }
        engine::Object* copy = engine.Instantiate(*item, engine::Vec3{0, 0, 0}, 0);
        // This name is the key SelectLetter searches for, so it has to stay equal to the
        // template's.
        copy->name = prefab->name;
        engine::Transform* image = copy->transform().Find("Button/Item");
        if (auto* img = image ? image->object().GetComponent<engine::Image>() : nullptr)
            img->overrideSprite = letter->thumbnail;
        else
            engine::Log::Error(who + "item template '" + item->name + "' has no image at 'Button/Item'");
        ShowStars(*copy, (*shapes)[i].starsNumber);
        copy->transform().SetParent(parent, true);
        // Set after the parent, so the item ends at scale 1 within the container whatever
        // attaching did to it.
        copy->transform().localScale = {1, 1, 1};
    }
    parent->object().SetActive(true);
}

void LettersLoader::Reflect(engine::Reflector& r) {
    r.Field("pointersParent", pointersParent);
    r.Field("prefaby", prefaby);
    r.Method("CreateLetterButtons", &LettersLoader::CreateLetterButtons);
}

void SelectLetter::SetLetterName() {
    const std::string& name = object().name;
    int found = -1;
    if (ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager()) {
        for (size_t i = 0; i < catalogue->shapes.size(); ++i) {
            engine::Object* prefab = catalogue->shapes[i].prefab.Get();
            // Names need to be unique: if records 3 and 7 shared one, both items would select 3.
            if (prefab && prefab->name == name) {
                found = static_cast<int>(i);
                break;
            }
        }
    }
    if (found < 0) engine::Log::Warning("SelectLetter: no letter of the current catalogue is named '" + name + "'");
    // Written on failure too: -1 replaces the earlier choice, and LetterWordsController then
    // reports an error instead of presenting the previous letter.
    ShapesManager::Shape::selectedShapeID = found;
}

void SelectLetter::Reflect(engine::Reflector& r) {
    r.Method("SetLetterName", &SelectLetter::SetLetterName);
}

void Icon::SetImage(const engine::Asset<engine::Sprite>& sprite) {
    if (auto* i = icon.Get()) i->overrideSprite = sprite;
    if (auto* s = shadow.Get()) s->overrideSprite = sprite;
}

void Icon::Reflect(engine::Reflector& r) {
    r.Field("icon", icon);
    r.Field("shadow", shadow);
}

}  // namespace game
