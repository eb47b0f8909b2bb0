/*
 * Turns UTF-8 into code points and back, lists code points in readable form, and classifies Arabic
 * marks by numeric range. The functions share no state. Decoding checks the byte structure and
 * throws on a bad lead byte or a cut or wrong continuation, while encoding takes code points as
 * given.
 */
#include "Utf8.h"

#include <cstdio>
#include <stdexcept>

namespace contentgen {

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is how many continuation bytes the lead byte announces; a stray continuation byte, or
        // a lead of 0xF8 and above, gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0) throw std::invalid_argument("malformed UTF-8");
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size()) throw std::invalid_argument("malformed UTF-8");
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) throw std::invalid_argument("malformed UTF-8");
            // Each continuation byte adds six low bits: D8 A8 starts as 0x18 and becomes (0x18 <<
            // 6) | 0x28 = 0x628.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += EncodeUtf8(c);
    return out;
}

std::string CodePointList(const std::u32string& text) {
    std::string out;
    char buf[16];
    for (char32_t c : text) {
        // out is empty only before the first entry, so the space falls between entries.
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", unsigned(c));
        out += buf;
    }
    return out;
}

bool IsArabicMark(char32_t c) {
    return (c >= 0x064B && c <= 0x0652) || c == 0x0670;
}

bool IsVowelMark(char32_t c) {
    return c >= 0x064B && c <= 0x0650;
}

}  // namespace contentgen
