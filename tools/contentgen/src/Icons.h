#pragma once
// The drawn UI icons: white on transparent, so the game tints them like the letters.
#include <string>

#include "Image.h"

namespace contentgen {

// A chunky arrow, `size` pixels square: a thick round-ended shaft and a broad head with rounded
// corners, centred, pointing right (or left, its exact mirror image).
RgbaImage ArrowIcon(int size, bool pointsRight);

// sprites/ui/arrow-left and sprites/ui/arrow-right with their import settings.
void WriteUiSprites(const std::string& outDir);

}  // namespace contentgen
