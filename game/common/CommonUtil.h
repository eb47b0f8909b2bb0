#pragma once
// Static helpers shared across the game: store value conversions, gradients, the word scale,
// and counting text the way the game's layout counts it (UTF-16 units).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/tracing/ShapesManager.h"

namespace game {

class CommonUtil {
public:
    using StarsNumber = ShapesManager::Shape::StarsNumber;

    // ZERO..THREE give 0..3; any other value gives -1.
    static int ShapeStarsNumberEnumToIntNumber(StarsNumber stars);
    // 1, 2, 3 give ONE, TWO, THREE; anything else gives ZERO.
    static StarsNumber IntNumberToShapeStarsNumberEnum(int number);
    // true 1, false 0.
    static int TrueFalseBoolToZeroOne(bool value);
    // Only 1 is true.
    static bool ZeroOneToTrueFalseBool(int value);

    // Two colour keys of `color` at 0 and 1 and two alpha keys of 1: opaque whatever color.a is.
    static engine::Gradient ColorToGradient(const engine::Color& color);
    // The main camera's aspect ratio (width / height); the screen's when there is no camera.
    static float ShapeGameAspectRatio();

    // UTF-8 text split into UTF-16 units: one UTF-8 string per unit. A character outside the
    // basic plane takes two entries, both empty, so positions still count as UTF-16 does.
    static std::vector<std::string> SplitUtf16Units(const std::string& utf8);
    // Length of the text in UTF-16 units.
    static int Utf16Length(const std::string& utf8);
};

}  // namespace game
