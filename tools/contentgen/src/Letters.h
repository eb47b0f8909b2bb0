#pragma once
// The authored letters: characters, names, and strokes with their guide points.
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

namespace contentgen {

struct StrokeData {
    FillMethod fill = FillMethod::Radial;
    std::vector<Vec2> points;                // letter units, tracing order
    std::optional<float> completeOffset;     // overrides the computed value
    std::optional<RadialOrigin> fillOrigin;  // overrides the computed value
    std::optional<bool> clockwise;           // overrides the computed value
    std::string field;                       // "letters[3].strokes[1]", for messages
};

struct LetterData {
    char32_t character = 0;
    std::string text;          // the character as UTF-8
    std::string latin;         // "baa": file names and the template title
    std::string name;          // spoken name with diacritics, "بَاء"
    std::string sayName;       // what espeak-ng is given for the name ("" = name)
    std::string sayVowels[3];  // fatha, kasra, damma overrides ("" = letter + mark)
    std::vector<StrokeData> strokes;
    std::string field;  // "letters[3]"
    std::string Label() const { return text + " " + latin; }
};

struct LetterSet {
    std::string file;
    std::string fontFile;       // a file name found in the font folders
    int pixelsPerEm = 800;      // glyph rendering size
    float pixelsPerUnit = 100;  // sprite pixels per letter unit
    float maxSpacing = 0.6f;    // longest allowed step between guide points, units
    std::vector<LetterData> letters;
};

// The 28 letters in alphabet order, isolated forms.
const std::u32string& Alphabet();

// Reads and checks the authored file. Throws ContentError naming the file and the field.
// `authoring` lets letters without strokes through, for previews while they are drawn.
LetterSet LoadLetters(const std::string& path, bool authoring = false);

const char* FillMethodName(FillMethod m);
const char* RadialOriginName(RadialOrigin o);

}  // namespace contentgen
