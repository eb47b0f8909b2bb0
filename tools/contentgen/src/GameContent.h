#pragma once
// What the picture-sorting and tanween games need of the content: their drawn sprites, and
// the checks that every word can be played in them.
#include <string>
#include <vector>

#include "Image.h"
#include "Letters.h"
#include "Words.h"

namespace contentgen {

// A filled rectangle with round corners, anti-aliased, `radius` in pixels.
void FillRoundedRect(RgbaImage& img, float x, float y, float w, float h, float radius, Color8 c);

// sprites/ui/sort-box (a box front, white so the scene tints it) and the tanween choice
// button faces sprites/ui/choice, choice-right, choice-wrong and the glow sprites/ui/shine.
void WriteGameSprites(const std::string& outDir);

// Every word's first `letters` entry is the letter it is listed under (a picture sorted into
// the wrong box could never be placed). When `tanweenScene` exists, its Tanween.GameController
// `tanweens` must offer distinct marks (the second character of each entry), and every word
// that does not start with a hamza on alif must have one of those marks, alone, on its first
// letter. Throws ContentError naming the file and field.
void CheckGameWords(const std::string& wordsFile, const std::vector<WordData>& words, const LetterSet& set,
                    const std::string& tanweenScene);

}  // namespace contentgen
