// Drawn art: SVG sources rasterised at twice their layout size, slice borders carried into the
// sprites' import settings, and bad sources stopping the build with the file named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "src/Art.h"
#include "src/Errors.h"
#include "src/Image.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Each test gets its own scratch tree: sources and the art.json manifest go under art/, and the
// build writes to out/ beside it. A test can therefore replace a source with Put and build again,
// as both tests here do.
class ArtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("contentgen-art-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by a run that ended before TearDown are removed first, so no old sprite in
        // out/ can satisfy a check. art/ui has to be created here because Put opens its file
        // without making directories.
        fs::remove_all(dir);
        fs::create_directories(dir / "art" / "ui");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Put(const std::string& name, const std::string& text) { std::ofstream(dir / "art" / name) << text; }
    // Gives the message of the ContentError that f throws, or an empty string when it throws
    // nothing, which then fails the search for the expected text. An exception of another type
    // passes through and fails the test.
    static std::string ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

// 40 x 20 layout pixels: a red left half, a transparent right half with a half-transparent
// blue square in it.
constexpr const char* kCard = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect x="0" y="0" width="20" height="20" fill="#FF0000"/>
  <rect x="30" y="5" width="10" height="10" fill="#0000FF" fill-opacity="0.5"/></svg>)";

TEST_F(ArtFixture, SvgIsDrawnAtTheScaleWithStraightAlphaAndItsBorderAndScaleInTheSettings) {
    Put("ui/card.svg", kCard);
    Put("art.json", R"({"scale": 2, "slices": {"ui/card": [4, 3, 2, 1]}})");
    const ArtSet art = LoadArt((dir / "art").string());
    ASSERT_EQ(art.sprites.size(), 1u);
    WriteArtSprites(art, (dir / "out").string(), 1);

    const RgbaImage img = ReadPng((dir / "out/sprites/ui/card.png").string());
    ASSERT_EQ(img.width, 80);
    ASSERT_EQ(img.height, 40);
    // The points are sprite pixels, twice the layout ones: (10, 10) is layout (5, 5) in the red
    // half, (50, 20) is (25, 10) in the gap between 20 and 30, and (70, 20) is (35, 10), the
    // middle of the blue square.
    const uint8_t* red = img.At(10, 10);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[3], 255);
    EXPECT_EQ(img.At(50, 20)[3], 0);
    const uint8_t* blue = img.At(70, 20);  // un-premultiplied: full blue at half alpha
    EXPECT_NEAR(blue[3], 128, 1);
    EXPECT_GE(blue[2], 253);
    EXPECT_LE(blue[0], 2);

    std::ifstream in(dir / "out/sprites/ui/card.json");
    const nlohmann::json settings = nlohmann::json::parse(in);
    EXPECT_EQ(settings["pixelsPerUnit"], 200.0);  // shows at its layout size on a canvas
    // Slices are given in layout pixels and the border in sprite pixels, so [4, 3, 2, 1] doubles
    // along with the picture.
    EXPECT_EQ(settings["border"], nlohmann::json({8.0, 6.0, 4.0, 2.0}));

    // A picture with a scale of its own: drawn at its layout size, shown at the same size.
    Put("art.json", R"({"scale": 2, "scales": {"ui/card": 1}, "slices": {"ui/card": [4, 3, 2, 1]}})");
    // This builds over the first result in the same out/, so the PNG and its settings must both be
    // replaced. At 40 pixels and 100 per unit the card is 0.4 units wide, just as 80 pixels at 200
    // were.
    WriteArtSprites(LoadArt((dir / "art").string()), (dir / "out").string(), 1);
    EXPECT_EQ(ReadPng((dir / "out/sprites/ui/card.png").string()).width, 40);
    std::ifstream again(dir / "out/sprites/ui/card.json");
    const nlohmann::json own = nlohmann::json::parse(again);
    EXPECT_EQ(own["pixelsPerUnit"], 100.0);
    EXPECT_EQ(own["border"], nlohmann::json({4.0, 3.0, 2.0, 1.0}));
}

TEST_F(ArtFixture, BadSourcesNameTheFileAndField) {
    struct Case {
        const char* svg;
        const char* manifest;
        const char* expected;
    };
    // Apart from the two broken SVGs, each case pairs the good card with one bad manifest entry.
    // In the border case 30 + 30 = 60 layout pixels cannot fit a card 40 wide.
    const Case cases[] = {
        {"<svg", "{}", "card.svg: not a readable SVG"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>)", "{}", "card.svg: svg: needs a width"},
        {kCard, R"({"slices": {"ui/none": [1, 1, 1, 1]}})", "art.json: slices.ui/none: no art/ui/none.svg"},
        {kCard, R"({"slices": {"ui/card": [1, 1, 1]}})", "art.json: slices.ui/card: expected [left"},
        {kCard, R"({"slices": {"ui/card": [1, -1, 1, 1]}})", "must not be negative"},
        {kCard, R"({"slices": {"ui/card": [30, 0, 30, 0]}})", "card.svg: border: the slice border is wider"},
        {kCard, R"({"scale": 0})", "art.json: scale: must be greater than 0"},
        {kCard, R"({"scales": {"ui/card": -1}})", "art.json: scales.ui/card: must be greater than 0"},
        {kCard, R"({"scales": {"ui/none": 1}})", "art.json: scales.ui/none: no art/ui/none.svg"},
    };
    for (const Case& c : cases) {
        Put("ui/card.svg", c.svg);
        Put("art.json", c.manifest);
        // Loading and writing run in one call, so the case holds whichever of the two steps
        // reports the error.
        const std::string error =
            ErrorOf([&] { WriteArtSprites(LoadArt((dir / "art").string()), (dir / "out").string(), 1); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.manifest << " -> " << error;
    }
}

}  // namespace
