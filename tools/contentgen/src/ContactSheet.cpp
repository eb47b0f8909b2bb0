/*
 * Paints review sheets: one cell per letter showing how its strokes run, and a grid of word
 * pictures with captions. A letter cell is layered, with tinted ink first, then curves, points and
 * badges, then title and legend, so later marks stay readable over earlier ones. Both sheets fill
 * each row from the right. Cells draw just their top and left borders, and the sheet adds one
 * extra pixel column and row to close the grid.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

namespace contentgen {

namespace {

// Strokes pick a colour by index modulo 6, so a seventh stroke repeats the first colour. Ink,
// curve, badge and legend use the same index and therefore match.
const Color8 kColors[] = {{214, 39, 40, 255},   {31, 119, 180, 255}, {44, 160, 44, 255},
                          {148, 103, 189, 255}, {255, 127, 14, 255}, {23, 190, 207, 255}};

// Maps each channel from 0..255 to 170..255, so the sum cannot overflow a byte and the ink stays
// paler than the curve drawn over it.
Color8 Light(Color8 c) {
    return {uint8_t(c.r / 3 + 170), uint8_t(c.g / 3 + 170), uint8_t(c.b / 3 + 170), 255};
}

const char* FillLabel(FillMethod m) {
    switch (m) {
        case FillMethod::Radial:
            return "radial";
        case FillMethod::Linear:
            return "linear";
        case FillMethod::Point:
            return "point";
    }
    return "";
}

}  // namespace

// The strokes of b and l are matched by index, so l needs at least as many as b, in the same
// order. Each needs at least one point, because the badge sits on the first.
RgbaImage ContactSheetCell(const LetterBuild& b, const LetterData& l, int index, FontFile& labels, FontFile& arabic) {
    const int cell = kSheetCell, top = 56, bottom = 34, side = 14;
    RgbaImage img(cell, cell, {255, 255, 255, 255});
    img.FillRect(0, 0, cell, 1, {200, 200, 200, 255});
    img.FillRect(0, 0, 1, cell, {200, 200, 200, 255});

    const LetterGlyph& g = b.glyph;
    const float ppu = g.pixelsPerUnit;
    // Each stroke's own ink, tinted, composed at the glyph's resolution and then scaled down.
    RgbaImage ink(g.mask.width, g.mask.height, {255, 255, 255, 0});
    for (size_t k = 0; k < b.strokes.size(); ++k) {
        const StrokeBuild& s = b.strokes[k];
        // DrawMask is given the top left corner, so half the sprite's size is taken off its
        // centre.
        const Vec2 corner = g.ToPixel(s.spriteCentre) - Vec2(s.sprite.width / 2.f, s.sprite.height / 2.f);
        ink.DrawMask(s.sprite, int(std::lround(corner.x)), int(std::lround(corner.y)), Light(kColors[k % 6]));
    }
    const float fit = std::min(float(cell - 2 * side) / g.mask.width, float(cell - top - bottom) / g.mask.height);
    // Never draws above half the glyph's resolution. A 600 x 600 mask would fit at 390/600 = 0.65,
    // but is drawn at 0.5, as 300 x 300 pixels at (90, 101).
    const float scale = std::min(fit, 0.5f);
    const int w = std::max(1, int(std::lround(g.mask.width * scale))),
              h = std::max(1, int(std::lround(g.mask.height * scale)));
    const int ox = (cell - w) / 2, oy = top + (cell - top - bottom - h) / 2;
    img.Draw(Resize(ink, w, h), ox, oy);
    auto at = [&](Vec2 u) {
        const Vec2 p = g.ToPixel(u);
        // Uses the rounded size w / mask.width instead of scale, so the curves stay aligned with
        // the resized ink.
        return Vec2(ox + p.x * w / g.mask.width, oy + p.y * h / g.mask.height);
    };

    for (size_t k = 0; k < b.strokes.size(); ++k) {
        const Color8 c = kColors[k % 6];
        const StrokeBuild& s = b.strokes[k];
        const auto& pts = l.strokes[k].points;
        // The guide curve with arrow heads along it.
        float walked = 0, nextArrow = 0.9f;
        for (size_t i = 1; i < s.polyline.size(); ++i) {
            const Vec2 a = at(s.polyline[i - 1]), e = at(s.polyline[i]);
            img.Line(a.x, a.y, e.x, e.y, 2.f, c);
            const float seg = glm::length(s.polyline[i] - s.polyline[i - 1]);
            walked += seg;
            // A segment too short on screen has no usable direction to normalize. It is passed
            // over without moving nextArrow, so a later segment takes the arrow. The final segment
            // gets none, which leaves the end ring clear.
            if (walked >= nextArrow && glm::length(e - a) > 0.01f && i + 1 < s.polyline.size()) {
                const Vec2 d = glm::normalize(e - a), n(-d.y, d.x);
                const Vec2 tip = e + d * 5.f;
                img.FillTriangle(tip.x, tip.y, tip.x - d.x * 12 + n.x * 6, tip.y - d.y * 12 + n.y * 6,
                                 tip.x - d.x * 12 - n.x * 6, tip.y - d.y * 12 - n.y * 6, c);
                nextArrow = walked + 1.5f;
            }
        }
        // Guide points, numbered beside the curve.
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2 p = at(pts[i]);
            img.FillCircle(p.x, p.y, 2.6f, {20, 20, 20, 255});
            if (pts.size() > 1 && i % 2 == 0) {
                // The direction at a point runs from its previous to its next neighbour, or along
                // the single adjoining segment at either end. For point 2 that is point 3 minus
                // point 1.
                const Vec2 d = glm::normalize(pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
                // A stroke heading right, d = (1, 0), gives (0, 9): the number goes below the
                // line.
                const Vec2 off(d.y * 9.f, d.x * 9.f);  // to the right of the direction, screen y down
                labels.DrawText(img, std::to_string(i), p.x + off.x, p.y + off.y + 4, 10, {70, 70, 70, 255}, 0.5f);
            }
        }
        // The stroke's number in a badge at its start.
        const Vec2 start = at(pts.front());
        const float r = 11;
        img.FillCircle(start.x, start.y, r, c);
        img.StrokeCircle(start.x, start.y, r, 1.5f, {255, 255, 255, 255});
        labels.DrawText(img, std::to_string(k + 1), start.x, start.y + 5, 15, {255, 255, 255, 255}, 0.5f);
        // A one-point stroke starts and ends in the same place, so the badge alone marks it.
        if (pts.size() > 1) {
            const Vec2 end = at(pts.back());
            img.StrokeCircle(end.x, end.y, 6, 2.5f, c);
        }
    }
    (void)ppu;

    // Title: position in the alphabet, the letter, its Latin name; legend of fill methods.
    arabic.DrawText(img, l.text, float(cell - 16), 44, 34, {0, 0, 0, 255}, 1.f);
    labels.DrawText(img, std::to_string(index + 1) + "  " + l.latin, 12, 32, 20, {0, 0, 0, 255});
    float x = 12;
    for (size_t k = 0; k < b.strokes.size(); ++k) {
        const std::string t = std::to_string(k + 1) + " " + FillLabel(b.strokes[k].fill.method) + "  ";
        // DrawText returns the advance width, which includes the trailing spaces, so each legend
        // entry starts clear of the one before.
        x += labels.DrawText(img, t, x, float(cell - 12), 13, kColors[k % 6]);
    }
    return img;
}

RgbaImage ContactSheet(const std::vector<RgbaImage>& cells) {
    // Rounds up to whole rows: 28 cells give 34 / 7 = 4, and 29 give 5. With no cells the sheet is
    // a single pixel high.
    const int rows = int((cells.size() + kSheetColumns - 1) / kSheetColumns);
    RgbaImage sheet(kSheetCell * kSheetColumns + 1, kSheetCell * rows + 1, {255, 255, 255, 255});
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cell 0 lands in column 6, the rightmost, and cell 7 starts the next row there.
        const int col = kSheetColumns - 1 - int(i % kSheetColumns), row = int(i / kSheetColumns);
        sheet.Draw(cells[i], col * kSheetCell, row * kSheetCell);
    }
    sheet.FillRect(0, sheet.height - 1, sheet.width, 1, {200, 200, 200, 255});
    sheet.FillRect(sheet.width - 1, 0, 1, sheet.height, {200, 200, 200, 255});
    return sheet;
}

// letterOfWord runs parallel to words and needs an entry for each of them.
RgbaImage WordSheet(const std::vector<WordSheetEntry>& words, const std::vector<int>& letterOfWord, FontFile& labels,
                    FontFile& arabic) {
    const int cellW = 190, cellH = 232, pic = 132, columns = 9;
    const int rows = int((words.size() + columns - 1) / columns);
    RgbaImage sheet(cellW * columns + 1, cellH * rows + 1, {255, 255, 255, 255});
    for (size_t i = 0; i < words.size(); ++i) {
        const WordSheetEntry& w = words[i];
        const int x = (columns - 1 - int(i % columns)) * cellW, y = int(i / columns) * cellH;
        // Only the parity of the letter index matters: consecutive letters alternate between white
        // and a faint grey, which shows where one group ends.
        RgbaImage cell(cellW, cellH, letterOfWord[i] % 2 ? Color8{246, 246, 250, 255} : Color8{255, 255, 255, 255});
        cell.FillRect(0, 0, cellW, 1, {210, 210, 210, 255});
        cell.FillRect(0, 0, 1, cellH, {210, 210, 210, 255});
        cell.Draw(Resize(w.picture, pic, pic), (cellW - pic) / 2, 6);
        arabic.DrawText(cell, w.text, cellW / 2.f, pic + 50, 34, {0, 0, 0, 255}, 0.5f);
        labels.DrawText(cell, w.caption, cellW / 2.f, pic + 76, 13, {90, 90, 90, 255}, 0.5f);
        if (!w.note.empty()) {
            // The two scripts come from different fonts, so they are drawn separately: the label
            // ends at centre + 20 and the letters start at centre + 26.
            labels.DrawText(cell, "also fits the box of", cellW / 2.f + 20, pic + 94, 13, {200, 30, 30, 255}, 1.f);
            arabic.DrawText(cell, w.note, cellW / 2.f + 26, pic + 96, 20, {200, 30, 30, 255}, 0.f);
        }
        sheet.Draw(cell, x, y);
    }
    sheet.FillRect(0, sheet.height - 1, sheet.width, 1, {210, 210, 210, 255});
    sheet.FillRect(sheet.width - 1, 0, 1, sheet.height, {210, 210, 210, 255});
    return sheet;
}

}  // namespace contentgen
