#pragma once
// The contact sheet: every letter with its strokes in order, numbered guide points and arrows
// for the direction, so a person can check the content at a glance.
#include <string>
#include <vector>

#include "Fonts.h"
#include "Image.h"
#include "LetterBuild.h"

namespace contentgen {

inline constexpr int kSheetCell = 480;  // pixels per letter cell
inline constexpr int kSheetColumns = 7;

// One letter's cell: the glyph, each stroke's ink tinted in its colour, the guide curve with an
// arrow head every so often, the guide points numbered, and the stroke number at each start.
RgbaImage ContactSheetCell(const LetterBuild& build, const LetterData& letter, int index, FontFile& labels,
                           FontFile& arabic);
// Cells laid out right to left, top to bottom, as the alphabet is read.
RgbaImage ContactSheet(const std::vector<RgbaImage>& cells);

// One word on the sheet of word pictures.
struct WordSheetEntry {
    RgbaImage picture;    // the word's sprite
    std::string text;     // with its marks
    std::string caption;  // id and the stressed syllable, in Latin letters
    std::string note;     // letters of other boxes the picture fits, shown in red ("" for none)
};
// All word pictures with their text, in table order, right to left, a new row for each letter.
RgbaImage WordSheet(const std::vector<WordSheetEntry>& words, const std::vector<int>& letterOfWord, FontFile& labels,
                    FontFile& arabic);

}  // namespace contentgen
