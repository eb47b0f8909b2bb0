#pragma once
// The balloons game's pictures, drawn here until the art moves to vector files: balloons in
// several colours (round, a knot and a string), and the half-circle score gauge.
#include <string>
#include <vector>

#include "Image.h"

namespace contentgen {

struct BalloonColour {
    std::string name;
    Color8 colour;
};

// The colours balloons come in: deep enough that a white letter reads on every one.
const std::vector<BalloonColour>& BalloonColours();

// One balloon, 256 x 400 pixels: the body's centre (the sprite's pivot) at (128, 130).
RgbaImage BalloonPicture(Color8 colour);
// A thick half ring over the upper half of a `size` square, white so the game tints it; a radial
// fill of one half around the square's centre covers it exactly.
RgbaImage GaugePicture(int size);

// sprites/balloons/balloon-<colour> and gauge with their import settings.
void WriteBalloonSprites(const std::string& outDir);

}  // namespace contentgen
