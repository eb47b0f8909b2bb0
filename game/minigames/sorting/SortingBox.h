#pragma once
// A box of the sorting game: it shows its letter, says it when tapped, and takes the pictures
// whose word starts with that letter.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"

namespace game::SortingImages {

class SortingBox : public engine::Component {
public:
    engine::Ref<Shape> _shape;
    engine::Ref<engine::Transform> center;            // where a sorted picture is put
    engine::Ref<engine::SpriteRenderer> letterImage;  // shows the box's letter

    // Sets the letter and shows its thumbnail.
    void SetShape(Shape* shape);
    Shape* GetShape() const { return _shape.Get(); }
    // Says the letter through the AudioSource on this object, when there is one.
    void PlayLetter();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game::SortingImages
