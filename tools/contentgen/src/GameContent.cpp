/*
 * Draws the sprites for the sorting box and the answer buttons, and checks that the word list can
 * be played with them. The sprites are built from overlapping rounded rectangles plus one glow
 * computed pixel by pixel, and all go through one save helper. The word check runs in two stages:
 * first the listed letter of every word, then, if the scene file exists, the marks offered there,
 * which are collected before any word is compared with them. The first problem found ends the
 * check with an error naming the file and field.
 */
#include "GameContent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "Errors.h"
#include "Json.h"
#include "Utf8.h"

namespace contentgen {

void FillRoundedRect(RgbaImage& img, float x, float y, float w, float h, float radius, Color8 c) {
    // Limiting the radius to half the shorter side keeps the inner rectangle from turning inside
    // out. A 400 x 26 strip with radius 13 becomes a pill whose inner rectangle has no height.
    radius = std::min({radius, w / 2, h / 2});
    // Coverage of each pixel from its distance to the inner rectangle, so edges and corners
    // blend alike and nothing is painted twice.
    const float x0 = x + radius, x1 = x + w - radius, y0 = y + radius, y1 = y + h - radius;
    // The range is cut to the image here, so a rectangle partly outside costs nothing for the
    // hidden part.
    for (int py = std::max(0, int(y) - 1); py < std::min(img.height, int(y + h) + 2); ++py)
        for (int px = std::max(0, int(x) - 1); px < std::min(img.width, int(x + w) + 2); ++px) {
            const float cx = px + 0.5f, cy = py + 0.5f;
            const float dx = std::max({x0 - cx, 0.f, cx - x1}), dy = std::max({y0 - cy, 0.f, cy - y1});
            // Whole-number edges stay sharp: with x = 10 and radius 40, pixel 10 is 39.5 from the
            // inner rectangle and gets cover 1, while pixel 9 is 40.5 away and gets 0.
            const float cover = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            if (cover > 0) img.Blend(px, py, c, cover);
        }
}

namespace {

void Save(const std::filesystem::path& dir, const std::string& name, const RgbaImage& img) {
    const std::string base = (dir / name).string();
    WritePng(base + ".png", img);
    SaveJsonFile(base + ".json", {{"pixelsPerUnit", 100}, {"pivot", {0.5, 0.5}}});
}

// A choice button face: a rounded square with a darker lip along its bottom.
RgbaImage ChoiceFace(Color8 face, Color8 lip) {
    // The empty background already has the face's colour at alpha 0, so texture filtering at the
    // edge does not mix in black.
    RgbaImage img(256, 256, {face.r, face.g, face.b, 0});
    // The lip goes first and ends at y = 250; the face covers it down to 228, leaving 22 pixels
    // visible at the bottom.
    FillRoundedRect(img, 8, 14, 240, 236, 44, lip);
    FillRoundedRect(img, 8, 6, 240, 222, 44, face);
    return img;
}

// A hamza on alif: such a word's first letter with a mark would spell أِ or إَ.
bool StartsWithHamzaAlif(const std::u32string& t) {
    // Only the single code points match. A plain alif followed by a separate combining hamza
    // counts as an ordinary first letter.
    return !t.empty() && (t[0] == U'أ' || t[0] == U'إ' || t[0] == U'آ');
}

}  // namespace

void WriteGameSprites(const std::string& outDir) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / "sprites" / "ui";
    std::filesystem::create_directories(dir);
    // The box: a light back wall seen over the front, which carries the letter.
    RgbaImage box(400, 320, {255, 255, 255, 0});
    // Painted back to front: the wall spans y 10 to 130 and the front starts at 80, so 70 rows of
    // wall remain visible. The last strip shades the front's upper edge.
    FillRoundedRect(box, 10, 10, 380, 120, 40, {205, 205, 205, 255});
    FillRoundedRect(box, 0, 80, 400, 240, 36, {255, 255, 255, 255});
    FillRoundedRect(box, 0, 80, 400, 26, 13, {232, 232, 232, 255});
    Save(dir, "sort-box", box);

    Save(dir, "choice", ChoiceFace({255, 248, 231, 255}, {233, 196, 106, 255}));
    Save(dir, "choice-right", ChoiceFace({149, 213, 126, 255}, {82, 166, 72, 255}));
    Save(dir, "choice-wrong", ChoiceFace({255, 138, 128, 255}, {214, 72, 72, 255}));

    RgbaImage shine(256, 256, {255, 255, 255, 0});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(x + 0.5f - 128, y + 0.5f - 128) / 128;
            const float a = std::clamp(1 - d, 0.f, 1.f);
            uint8_t* p = shine.At(x, y);
            // The colour is already white, so only alpha is written. Squaring makes the glow fall
            // off quickly: halfway out a = 0.5 gives 64 of 255, and it reaches 0 at radius 128,
            // before the corners.
            p[3] = uint8_t(std::lround(255 * a * a));
        }
    Save(dir, "shine", shine);
}

void CheckGameWords(const std::string& wordsFile, const std::vector<WordData>& words, const LetterSet& set,
                    const std::string& tanweenScene) {
    // letterIndex is used unchecked and must already be a valid index into set.letters.
    for (const auto& w : words)
        if (w.letters.empty() || w.letters.front() != set.letters[size_t(w.letterIndex)].latin)
            Fail(wordsFile, w.field + ".letters",
                 "must start with " + set.letters[size_t(w.letterIndex)].latin +
                     ", the letter the word is listed under");

    // Without the scene there are no offered marks to compare with, so only the letter check above
    // applies.
    if (!std::filesystem::exists(tanweenScene)) return;
    const json doc = LoadJsonFile(tanweenScene);
    std::set<char32_t> marks;
    bool found = false;
    const JsonField objects = JsonField(doc, tanweenScene)["objects"];
    // The controller may sit on any object; only roots are searched, as the scene keeps it there.
    for (size_t i = 0; i < objects.Size() && !found; ++i) {
        const JsonField o = objects[i];
        if (!o.Has("components")) continue;
        const JsonField comps = o["components"];
        for (size_t k = 0; k < comps.Size(); ++k) {
            const JsonField c = comps[k];
            if (c["type"].String() != "Tanween.GameController") continue;
            // The first controller found decides: the break leaves its component list and the flag
            // stops the search through the objects.
            found = true;
            const JsonField list = c["tanweens"];
            for (size_t m = 0; m < list.Size(); ++m) {
                std::u32string t;
                try {
                    t = DecodeUtf8(list[m].String());
                } catch (const std::exception&) {
                    list[m].Fail("is not valid UTF-8");
                }
                if (t.size() < 2 || !IsVowelMark(t[1]))
                    list[m].Fail("must be two characters, the second a mark (a carrier such as U+0640, then the mark)");
                // insert reports false when the mark is already in the set, which catches two
                // answers that would carry the same mark.
                if (!marks.insert(t[1]).second) list[m].Fail("repeats the mark " + CodePointList(t.substr(1, 1)));
            }
            if (marks.empty()) list.Fail("offers no mark");
            break;
        }
    }
    if (!found) Fail(tanweenScene, "objects", "has no Tanween.GameController");
    for (const auto& w : words) {
        const std::u32string t = DecodeUtf8(w.text);
        if (StartsWithHamzaAlif(t)) continue;  // never asked
        if (t.size() < 2 || !marks.count(t[1]))
            Fail(wordsFile, w.field + ".text",
                 "the mark on its first letter (" + CodePointList(t.substr(1, 1)) + ") is not offered in " +
                     tanweenScene);
        // Marks follow their base letter, so index 2 tells whether the first letter has more than
        // one. Letter, mark, letter passes; letter, mark, mark is rejected.
        if (t.size() > 2 && IsArabicMark(t[2]))
            Fail(wordsFile, w.field + ".text",
                 "its first letter carries a second mark (" + CodePointList(t.substr(2, 1)) +
                     "), which the tanween quiz cannot show");
    }
}

}  // namespace contentgen
