// The stand-ins for library pieces some platforms lack agree with the standard versions here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Compat.h"

namespace {

using namespace engine;

// Runs each text through FromChars and the fallback and holds both to one result: other text may
// follow the number but not come before it. "0.1,2" gives 0.1 with 3 characters used, since the
// comma ends the number, while a leading space or plus sign is refused.
TEST(Compat, FloatTextReadsLikeFromChars) {
    struct Case {
        std::string text;
        bool ok;
        size_t used;
    };
    for (const Case& c : {Case{"1.5", true, 3}, Case{"-2e3", true, 4}, Case{"0.1,2", true, 3}, Case{"7x", true, 1},
                          Case{"", false, 0}, Case{"abc", false, 0}, Case{" 1", false, 0}, Case{"+1", false, 0}}) {
        float ours = -1, fallback = -1;
        const char* first = c.text.data();
        const char* last = first + c.text.size();
        auto a = FromChars(first, last, ours);
        auto b = compat_fallback::FromChars(first, last, fallback);
        EXPECT_EQ(a.ec == std::errc(), c.ok) << c.text;
        EXPECT_EQ(b.ec == std::errc(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(a.ptr - first, static_cast<std::ptrdiff_t>(c.used)) << c.text;
        EXPECT_EQ(b.ptr - first, static_cast<std::ptrdiff_t>(c.used)) << c.text;
        EXPECT_EQ(ours, fallback) << c.text;
    }
}

TEST(Compat, FloatTextReadsBackTheSameFloat) {
    for (float v : {0.0f, 1.0f, 0.1f, -0.25f, 1.0f / 3.0f, 123456.7f, 1e-7f, 3.4e38f}) {
        for (bool fallback : {false, true}) {
            char buf[32];
            auto r = fallback ? compat_fallback::ToChars(buf, buf + sizeof buf, v) : ToChars(buf, buf + sizeof buf, v);
            ASSERT_EQ(r.ec, std::errc());
            float back = 0;
            // Both writers' texts are read by FromChars, so the fallback's output must suit the
            // other implementation too.
            ASSERT_EQ(FromChars(buf, r.ptr, back).ec, std::errc()) << std::string(buf, r.ptr);
            EXPECT_EQ(back, v) << std::string(buf, r.ptr) << (fallback ? " (fallback)" : "");
        }
    }
    // Two bytes cannot hold 0.125, so the writer must report the lack of room.
    char tiny[2];
    EXPECT_EQ(compat_fallback::ToChars(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

TEST(Compat, BitCastKeepsTheBits) {
    // 1.0f has exponent field 127, and 127 << 23 is 0x3f800000. NaN is tested with isnan because
    // it never equals itself.
    EXPECT_EQ(BitCast<uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(compat_fallback::BitCast<uint32_t>(-2.0f), 0xc0000000u);
    EXPECT_TRUE(std::isnan(BitCast<float>(0x7fc00000u)));
}

}  // namespace
