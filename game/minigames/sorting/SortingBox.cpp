/*
 * Keeps a box's letter and picture in step and plays the letter's speech clip on request.
 */
#include "game/minigames/sorting/SortingBox.h"

#include "engine/audio/AudioSource.h"
#include "game/tracing/Shape.h"

namespace game::SortingImages {

// A null shape empties the box and clears its picture.
void SortingBox::SetShape(Shape* shape) {
    _shape = shape;
    if (auto* image = letterImage.Get()) image->sprite = shape ? shape->thumbnail : engine::Asset<engine::Sprite>{};
}

// Without an AudioSource or a letter this is silent, so an empty box can be tapped.
void SortingBox::PlayLetter() {
    auto* source = object().GetComponent<engine::AudioSource>();
    const Shape* shape = _shape.Get();
    if (!source || !shape) return;
    source->clip = shape->speech;
    source->Play();
}

void SortingBox::Reflect(engine::Reflector& r) {
    r.Field("_shape", _shape);
    r.Field("center", center);
    r.Field("letterImage", letterImage);
    r.Method("PlayLetter", &SortingBox::PlayLetter);
}

}  // namespace game::SortingImages
