/*
 * Stateless conversions between stored numbers and game values, plus helpers for gradients, aspect
 * ratio and UTF-16 text positions.
 */
#include "game/common/CommonUtil.h"

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/text/Utf.h"

namespace game {

int CommonUtil::ShapeStarsNumberEnumToIntNumber(StarsNumber stars) {
    switch (stars) {
        case StarsNumber::ZERO:
            return 0;
        case StarsNumber::ONE:
            return 1;
        case StarsNumber::TWO:
            return 2;
        case StarsNumber::THREE:
            return 3;
    }
    return -1;
}

// Not a full inverse of the function above: that one's -1 for an unknown value comes back as ZERO.
CommonUtil::StarsNumber CommonUtil::IntNumberToShapeStarsNumberEnum(int number) {
    switch (number) {
        case 1:
            return StarsNumber::ONE;
        case 2:
            return StarsNumber::TWO;
        case 3:
            return StarsNumber::THREE;
        default:
            return StarsNumber::ZERO;
    }
}

int CommonUtil::TrueFalseBoolToZeroOne(bool value) {
    return value ? 1 : 0;
}

bool CommonUtil::ZeroOneToTrueFalseBool(int value) {
    return value == 1;
}

engine::Gradient CommonUtil::ColorToGradient(const engine::Color& color) {
    engine::Gradient g;
    g.colorKeys = {{color, 0.0f}, {color, 1.0f}};
    // Alpha has its own keys, so the alpha inside the colour keys plays no part.
    g.alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    return g;
}

float CommonUtil::ShapeGameAspectRatio() {
    if (engine::Camera* camera = engine::Camera::main()) return camera->aspect();
    int w = engine::Screen::width(), h = engine::Screen::height();
    // A screen height of zero gives 1 rather than a division by zero.
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

std::vector<std::string> CommonUtil::SplitUtf16Units(const std::string& utf8) {
    engine::DecodedText text = engine::DecodeUtf8(utf8);
    std::vector<std::string> units;
    // Only a starting capacity; characters that take two units make the list longer than this.
    units.reserve(text.codePoints.size());
    for (char32_t cp : text.codePoints) {
        // Two UTF-16 units (a surrogate pair) have no UTF-8 form of their own, so empty strings
        // hold their places. "a", an emoji such as U+1F600 and "b" give four entries, with "b" at
        // index 3.
        if (cp >= 0x10000) {
            units.emplace_back();
            units.emplace_back();
            continue;
        }
        std::string s;
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Two bytes, the upper bits first: U+0627 becomes 0xD8 0xA7.
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes, with 4, 6 and 6 bits of the code point: U+20AC becomes 0xE2 0x82 0xAC.
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        units.push_back(std::move(s));
    }
    return units;
}

int CommonUtil::Utf16Length(const std::string& utf8) {
    return engine::Utf16Length(utf8);
}

}  // namespace game
