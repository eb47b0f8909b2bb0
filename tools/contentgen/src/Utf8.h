#pragma once
// UTF-8 <-> code points, and the Arabic character classes the content rules need.
#include <string>

namespace contentgen {

// Throws ContentError-free std::invalid_argument on malformed input; callers add the context.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);
std::string EncodeUtf8(char32_t c);
// "U+0628 U+064E".
std::string CodePointList(const std::u32string& text);

// Fatha, damma, kasra, the tanween marks, shadda, sukun and the small alif.
bool IsArabicMark(char32_t c);
// The three short vowels and the tanween marks: the marks a word's first letter may carry.
bool IsVowelMark(char32_t c);
constexpr char32_t kShadda = 0x0651;

}  // namespace contentgen
