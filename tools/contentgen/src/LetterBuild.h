#pragma once
// From an authored letter to its sprites and settings: the glyph rendered in letter units, the
// guide points checked against its ink, the ink cut into one fill sprite per stroke, and the fill
// origin, direction and completion offset that a finger following the guide points will reach.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Fonts.h"
#include "Geometry.h"
#include "Image.h"
#include "Letters.h"

namespace contentgen {

// A glyph's coverage mask with the mapping between letter units (y up, origin at the centre of
// the ink's box) and mask pixels (y down).
struct LetterGlyph {
    GrayImage mask;
    float originX = 0, originY = 0;  // mask pixel coordinates of (0, 0)
    float pixelsPerUnit = 100;
    float baseline = 0;              // letter units
    std::vector<float> inkDistance;  // per pixel: distance in pixels to the nearest non-ink pixel
    std::vector<float> gapDistance;  // per pixel: distance in pixels to the nearest ink pixel

    Vec2 ToPixel(Vec2 u) const { return {originX + u.x * pixelsPerUnit, originY - u.y * pixelsPerUnit}; }
    Vec2 ToUnits(float px, float py) const { return {(px - originX) / pixelsPerUnit, (originY - py) / pixelsPerUnit}; }
    // Distance in units from the point to the ink (0 on ink).
    float DistanceToInk(Vec2 u) const;
    // Distance in units from the point to the ink's edge (0 off ink): half the local width at the centre line.
    float DepthInInk(Vec2 u) const;
    Vec2 SizeUnits() const { return {mask.width / pixelsPerUnit, mask.height / pixelsPerUnit}; }
};

LetterGlyph RenderLetterGlyph(FontFile& font, const LetterSet& set, const LetterData& letter);

struct StrokeBuild {
    FillSettings fill;
    std::vector<Vec2> polyline;  // the guide curve as the game smooths it
    Vec2 centroid{0};
    float sweep = 0;       // degrees around the centroid, counter-clockwise positive
    float width = 0;       // stroke width in units along the centre line
    GrayImage sprite;      // the stroke's own ink, square, centred on `spriteCentre`
    Vec2 spriteCentre{0};  // letter units; within half a pixel of the centroid
    float revealed = 1;    // share of the stroke's ink the finger uncovers before completion
    float tracking = 1;    // how closely the fill follows the finger, 0..1
};

struct LetterBuild {
    LetterGlyph glyph;
    std::vector<StrokeBuild> strokes;
    std::vector<std::string> warnings;
};

// Finger sizes the fill settings are proven against: guide point hit radii in units.
inline constexpr float kPointRadii[] = {0.3f, 0.6f, 1.0f};
// The radius the templates should give the guide points' colliders.
inline constexpr float kSuggestedPointRadius = 0.6f;

// Checks the guide points against the ink and computes every stroke. Throws ContentError naming
// the file, the letter and the stroke.
LetterBuild BuildLetter(FontFile& font, const LetterSet& set, const LetterData& letter);

// Writes the letter's sprites under `outDir` and returns its manifest entry.
nlohmann::json WriteLetter(const std::string& outDir, const LetterSet& set, const LetterData& letter, int index,
                           const LetterBuild& build);

// For authoring: the glyph at full size with a unit grid, its centre line, and the guide points.
RgbaImage LetterPreview(const LetterGlyph& glyph, const LetterData& letter, FontFile& labels);
// For authoring: each guide point moved across the stroke onto the centre line. With `spacing`
// above 0 the strokes are first resampled that far apart along a smooth curve through the
// authored points.
std::vector<std::vector<Vec2>> CentredGuidePoints(const LetterGlyph& glyph, const LetterData& letter,
                                                  float spacing = 0);

}  // namespace contentgen
