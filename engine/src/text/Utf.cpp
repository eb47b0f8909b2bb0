/*
 * Turns UTF-8 into code points and records where each would start in UTF-16, so text positions can
 * be given in UTF-16 units. Malformed bytes become replacement characters instead of stopping the
 * decoding.
 */
#include "engine/text/Utf.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing `i`; invalid input consumes one byte.
char32_t DecodeOne(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest value that needs this length; anything below it is an overlong form.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            return kReplacement;
        }
        // Six bits per continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and out-of-range values are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

}  // namespace

void DecodeUtf8(std::string_view utf8, DecodedText& out) {
    out.codePoints.clear();
    out.utf16Start.clear();
    int u16 = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeOne(utf8, i);
        out.codePoints.push_back(cp);
        out.utf16Start.push_back(u16);
        u16 += cp >= 0x10000 ? 2 : 1;
    }
    // One extra entry holds the total length, so the end of the last character can be looked up
    // like a start.
    out.utf16Start.push_back(u16);
}

DecodedText DecodeUtf8(std::string_view utf8) {
    DecodedText d;
    DecodeUtf8(utf8, d);
    return d;
}

int Utf16Length(std::string_view utf8) {
    int n = 0;
    for (size_t i = 0; i < utf8.size();) n += DecodeOne(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace engine
