#pragma once
// Fonts shared by the text tests, loaded once: the Arabic word font with a Latin and a colour
// emoji fallback, as the game uses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/Font.h"

namespace engine::test {

inline const std::string kNotoDir = "/usr/share/fonts/truetype/noto/";

inline std::shared_ptr<Font> LoadOrFail(const std::string& file) {
    std::string error;
    auto font = Font::Load(kNotoDir + file, error);
    EXPECT_TRUE(font) << error;
    return font;
}

struct TestFonts {
    std::shared_ptr<Font> arabic = LoadOrFail("NotoSansArabic-Bold.ttf");
    std::shared_ptr<Font> latin = LoadOrFail("NotoSans-Bold.ttf");
    std::shared_ptr<Font> emoji = LoadOrFail("NotoColorEmoji.ttf");
    TestFonts() {
        arabic->AddFallback(latin);
        arabic->AddFallback(emoji);
    }
    static const TestFonts& Get() {
        static TestFonts fonts;
        return fonts;
    }
};

inline const Font& ArabicChain() {
    return *TestFonts::Get().arabic;
}

}  // namespace engine::test
