#pragma once
// The mini games' drawn pictures (rope, basket, tiles, snake), made with the
// pipeline's anti-aliased shapes. Pictures meant to be tinted are white or light grey.
#include <string>

#include "Image.h"

namespace contentgen {

RgbaImage RopeLinkPicture(int size);
RgbaImage RopeHookPicture(int size);
RgbaImage BeamPicture(int width, int height);
RgbaImage TilePicture(int size);
RgbaImage BasketPicture(int width, int height);
RgbaImage SnakeSectionPicture(int size);
// Facing right (+x), the way the snake travels.
RgbaImage SnakeHeadPicture(int size);

// sprites/games/*.png with their import settings (100 pixels per unit, centred).
void WriteRopeAndSnakeSprites(const std::string& outDir);

}  // namespace contentgen
