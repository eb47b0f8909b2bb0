#pragma once
// Standard library pieces that some platforms' libraries lack (older ones on phones and in
// browsers): std::bit_cast and the float overloads of std::from_chars and std::to_chars. Code
// uses these, so a port touches only this file. The fallbacks are always compiled (and tested),
// and used where the library has no own version.
#include <charconv>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#if __has_include(<bit>)
#include <bit>
#endif

namespace engine {

namespace compat_fallback {

template <class To, class From>
To BitCast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Reads a float in the C locale's form; like std::from_chars, leading spaces are not skipped.
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    if (first == last || *first == ' ' || *first == '+') return {first, std::errc::invalid_argument};
    std::istringstream in(std::string(first, last));
    in.imbue(std::locale::classic());
    float v = 0;
    in >> std::noskipws >> v;
    if (in.fail()) return {first, std::errc::invalid_argument};
    const auto used = in.eof() ? static_cast<std::streamoff>(last - first) : static_cast<std::streamoff>(in.tellg());
    value = v;
    return {first + used, std::errc()};
}

// The shortest text that reads back as the same float.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
    std::string text;
    for (int precision = 6; precision <= 9; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << value;
        text = out.str();
        float back = 0;
        if (FromChars(text.data(), text.data() + text.size(), back).ec == std::errc() && back == value) break;
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace compat_fallback

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>) To
    BitCast(const From& from)
noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return compat_fallback::BitCast<To>(from);
#endif
}

// std::from_chars and std::to_chars for float where the library has them (C++17's full
// <charconv>, announced by __cpp_lib_to_chars), the fallbacks elsewhere.
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return compat_fallback::FromChars(first, last, value);
#endif
}

inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    return compat_fallback::ToChars(first, last, value);
#endif
}

}  // namespace engine
