/*
 * Colour, gradient and stepping helpers that keep no state between calls. Colours convert between
 * float channels, hex text and hue-saturation-value, with hue running from 0 to 1 rather than in
 * degrees. Gradient::Evaluate samples colour and alpha from two separate key lists and uses Lerp
 * for the colour part. The MoveTowards pair steps a value or a point by a limited distance and
 * lands exactly on the target.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts six or eight hex digits with an optional leading '#'. out is written only on success, so
// a caller can preload a default. "#FF8000" gives 1, 128/255 = 0.502, 0 and, with no alpha digits,
// the alpha of 1 preset in ch.
bool ParseHtmlColor(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::string ToHtmlColor(const Color& c, bool withAlpha) {
    // Clamping first keeps each channel within two hex digits. Rounding to nearest, not
    // truncating, lets a parsed n/255 come back as n; 0.5 becomes 127.5, then 128, printed as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

void RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Grey has no hue. Returning here also avoids dividing by a zero d below.
    if (d <= 0) {
        h = 0;
        return;
    }
    // Exact comparison works because mx is a copy of one of the channels. In the red sector g < b
    // would give a negative hue, so 6 is added: (1, 0, 0.5) gives -0.5 + 6 = 5.5, then 0.917 after
    // the division.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

Color HSVToRGB(float h, float s, float v) {
    // Hue wraps instead of clamping: -0.25 becomes 0.75 and 1 becomes 0.
    h = h - std::floor(h);
    float f = h * 6.0f;
    // A tiny negative hue can round to exactly 1 in the wrap above, making f = 6; the modulo takes
    // it back to sector 0.
    int i = static_cast<int>(std::floor(f)) % 6;
    float fr = f - std::floor(f);
    // p is the lowest channel, q falls across the sector and t rises. Hue 0.25 with s = v = 1
    // gives f = 1.5, sector 1 and q = 0.5, so the result is (0.5, 1, 0).
    float p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// Both key lists must be in rising time order. Outside the first and last key the end value holds;
// an empty list means white or full alpha.
Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!colorKeys.empty()) {
        if (t <= colorKeys.front().time) {
            out = colorKeys.front().color;
        } else if (t >= colorKeys.back().time) {
            out = colorKeys.back().color;
        } else {
            // The first key at or after t ends the segment, so two keys at one time make a hard
            // step. With times 0, 0.5, 0.5 and 1, t = 0.5 gives the second key, and just above it
            // the blend starts from the third.
            for (size_t i = 1; i < colorKeys.size(); ++i) {
                if (t <= colorKeys[i].time) {
                    const auto& a = colorKeys[i - 1];
                    const auto& b = colorKeys[i];
                    float span = b.time - a.time;
                    out = Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 0);
                    break;
                }
            }
        }
    }
    float alpha = 1;
    if (!alphaKeys.empty()) {
        if (t <= alphaKeys.front().time) {
            alpha = alphaKeys.front().alpha;
        } else if (t >= alphaKeys.back().time) {
            alpha = alphaKeys.back().alpha;
        } else {
            for (size_t i = 1; i < alphaKeys.size(); ++i) {
                if (t <= alphaKeys[i].time) {
                    const auto& a = alphaKeys[i - 1];
                    const auto& b = alphaKeys[i];
                    float span = b.time - a.time;
                    alpha = a.alpha + (b.alpha - a.alpha) * (span > 0 ? (t - a.time) / span : 0);
                    break;
                }
            }
        }
    }
    // Alpha comes from alphaKeys alone; whatever alpha the colour keys carry is overwritten.
    out.a = alpha;
    return out;
}

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping prevents overshoot: from 0 to 10 in steps of 3 the values are 3, 6, 9, 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The zero test matters when maxDelta is negative: coincident points would otherwise reach the
    // division by len.
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

}  // namespace engine
