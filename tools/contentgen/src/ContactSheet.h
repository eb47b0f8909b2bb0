#pragma once
// The contact sheet: every letter with its strokes in order, numbered guide points and arrows
// for the direction, so a person can check the content at a glance.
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

}  // namespace contentgen
