// The pipeline's PNGs: whatever compact layout the encoder picks, the game reads back the very
// pixels that were drawn, and a quantised picture keeps its edges and its colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/render/Texture.h"
#include "src/Image.h"
#include "src/Palette.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

RgbaImage Picture(int w, int h, const std::function<Color8(int, int)>& at) {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color8 c = at(x, y);
            uint8_t* p = img.At(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

// A disc shaded from orange to red with a dark band across it and a soft rim, on a transparent
// ground: more colours than a palette holds, opaque, translucent and clear pixels, like an emoji.
RgbaImage SoftDisc(int size) {
    return Picture(size, size, [size](int x, int y) {
        const float c = (size - 1) / 2.f, r = size * 0.42f;
        const float a = std::clamp(r - std::hypot(x - c, y - c), 0.f, 6.f) / 6.f;
        const float t = float(x) / size, dark = std::abs(y - c) < size * 0.08f ? 0.6f : 1.f;
        return Color8{uint8_t(250 * dark), uint8_t((170 - 140 * t) * dark), uint8_t((40 + 30 * t) * dark),
                      uint8_t(std::lround(a * 255))};
    });
}

fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("pngtest-" + std::to_string(::getpid()) + "-" + name + ".png");
}

}  // namespace

TEST(Png, EveryLayoutReadsBackExactlyInThePipelineAndTheGame) {
    struct Case {
        const char* name;
        RgbaImage image;
    };
    const Case cases[] = {
        // A letter: white, its ink in the alpha channel (every alpha level: a 256-entry palette).
        {"white-mask", Picture(64, 40,
                               [](int x, int y) {
                                   return Color8{255, 255, 255, uint8_t((x * 4 + y) % 256)};
                               })},
        {"two-colours", Picture(33, 7,
                                [](int x, int) {
                                    return x % 3 ? Color8{255, 255, 255, 0} : Color8{1, 2, 3, 255};
                                })},
        {"three-colours", Picture(9, 9,
                                  [](int x, int) {
                                      return Color8{uint8_t(x % 3 * 100), 0, 0, 255};
                                  })},
        {"translucent-16", Picture(16, 5,
                                   [](int x, int) {
                                       return Color8{200, 100, uint8_t(x * 15), uint8_t(x * 15)};
                                   })},
        {"grey-opaque", Picture(300, 2,
                                [](int x, int) {
                                    return Color8{uint8_t(x % 256), uint8_t(x % 256), uint8_t(x % 256), 255};
                                })},
        {"grey-translucent",
         Picture(300, 3,
                 [](int x, int y) {
                     return Color8{uint8_t(x % 256), uint8_t(x % 256), uint8_t(x % 256), uint8_t(y * 100 + x % 7)};
                 })},
        {"colour-opaque", Picture(40, 40,
                                  [](int x, int y) {
                                      return Color8{uint8_t(x * 6), uint8_t(y * 6), uint8_t(x * y), 255};
                                  })},
        {"colour-translucent", SoftDisc(48)},
    };
    for (const Case& c : cases) {
        const fs::path path = Scratch(c.name);
        WritePng(path.string(), c.image);
        EXPECT_EQ(ReadPng(path.string()).pixels, c.image.pixels) << c.name << ": as the pipeline reads it";
        std::string error;
        const auto tex = engine::Texture::Load(path.string(), error, true);
        ASSERT_TRUE(tex) << c.name << ": " << error;
        ASSERT_EQ(tex->width(), c.image.width) << c.name;
        ASSERT_EQ(tex->height(), c.image.height) << c.name;
        const std::vector<uint8_t> loaded(tex->pixelData(), tex->pixelData() + c.image.pixels.size());
        EXPECT_EQ(loaded, c.image.pixels) << c.name << ": as the game reads it";
        fs::remove(path);
        // The review sheets' quick encoding is as exact.
        WritePng(path.string(), c.image, PngColours::Quick);
        EXPECT_EQ(ReadPng(path.string()).pixels, c.image.pixels) << c.name << ": quick";
        fs::remove(path);
    }
}

TEST(Palette, AQuantisedPictureKeepsItsEdgesAndStaysClose) {
    const RgbaImage src = SoftDisc(128);
    ASSERT_TRUE(ExactPalette(src).palette.empty()) << "the fixture has more colours than a palette holds";
    const IndexedImage q = QuantisePalette(src);
    ASSERT_LE(q.palette.size(), 256u);
    ASSERT_EQ(q.indices.size(), size_t(128 * 128));
    const RgbaImage back = Expand(q);
    size_t clear = 0, soft = 0, solid = 0;
    for (size_t i = 3; i < src.pixels.size(); i += 4) {
        const uint8_t a = src.pixels[i], b = back.pixels[i];
        // Clear stays clear, opaque stays opaque, a soft edge stays soft.
        if (a == 0) {
            EXPECT_EQ(b, 0) << "pixel " << i / 4;
            ++clear;
        } else if (a == 255) {
            EXPECT_EQ(b, 255) << "pixel " << i / 4;
            ++solid;
        } else {
            EXPECT_TRUE(b > 0 && b < 255) << "pixel " << i / 4;
            ++soft;
        }
    }
    EXPECT_GT(clear * soft * solid, 0u) << "the fixture has all three kinds of pixel";
    EXPECT_LT(PremultipliedRmsError(src, back), 1.0);

    // A picture that already fits a palette (256 colours) is kept exactly.
    const RgbaImage few = Picture(16, 16, [](int x, int y) { return Color8{uint8_t(x * 10), uint8_t(y), 7, 255}; });
    EXPECT_EQ(Expand(QuantisePalette(few)).pixels, few.pixels);
    EXPECT_EQ(PremultipliedRmsError(few, few), 0.0);
}
