#pragma once
// An example word: its picture, its text (the first two UTF-16 units are the letter taught and
// the mark after it), its spoken word and vowel sound, and its letters.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

class Shape;

class WordExample : public engine::Component {
public:
    engine::Asset<engine::Sprite> image;
    std::string text;  // UTF-8
    engine::Asset<engine::AudioClip> speech;
    engine::Asset<engine::AudioClip> vowel;   // played before speech
    std::vector<engine::Ref<Shape>> letters;  // in word order

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
