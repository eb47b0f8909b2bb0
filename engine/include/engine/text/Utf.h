#pragma once
// UTF-8 decoding with the UTF-16 offsets the text module reports character ranges in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Decoded text: one code point per entry, and for each the UTF-16 index where it starts.
// utf16Start has one extra entry at the end holding the total UTF-16 length.
struct DecodedText {
    std::u32string codePoints;
    std::vector<int> utf16Start;
    int utf16Length() const { return utf16Start.empty() ? 0 : utf16Start.back(); }
};

// Malformed sequences become U+FFFD (one per bad byte) so broken text still lays out.
void DecodeUtf8(std::string_view utf8, DecodedText& out);
DecodedText DecodeUtf8(std::string_view utf8);

// Length of `utf8` in UTF-16 code units (what character ranges and quad indices count).
int Utf16Length(std::string_view utf8);

}  // namespace engine
