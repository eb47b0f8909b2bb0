#pragma once
// The snake game's paths: for every letter, a bezier path along its main (first) stroke, laid
// on the letter's guide points and made smooth, in the snake scene's world units.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Letters.h"
#include "game/minigames/snake/MPath.h"

namespace contentgen {

struct SnakeFit {
    float width = 13, height = 7.4f;  // the letter fits this box, world units
    float centreY = -0.4f;            // below the middle, clear of the buttons at the top
    float maxScale = 1.6f;
    float segment = 1.0f;  // anchors at least this far apart along the stroke, world units
};

// The path along `points` (letter units, tracing order) scaled by `scale` about the letter's
// origin and moved by `offset`: anchors on guide points about `segment` apart (the first and
// last always), controls placed by AddSegment and then MovePoint so the curve stays smooth,
// a third of the way to the neighbouring anchor along the direction through both neighbours.
game::MPath SnakePathAlong(const std::vector<Vec2>& points, float scale, Vec2 offset, float segment);

// templates/SnakePaths.json: one child per letter (named by its Latin name) at the letter's
// place with its scale, carrying the PathCreator and the letter's sprite. `letters` are the
// manifest entries (for each letter's size in units), in the order of `set.letters`.
void WriteSnakePaths(const std::string& outDir, const LetterSet& set, const nlohmann::json& letters,
                     const SnakeFit& fit = {});

}  // namespace contentgen
