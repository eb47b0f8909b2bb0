// Images from files: decoding, sidecar import settings and their errors, readable pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SpriteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillary_sprites_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A 40x20 picture: left half red, right half blue.
        std::string error;
        auto t = OffscreenTarget::Create(40, 20, error);
        ASSERT_TRUE(t) << error;
        t->Clear({0, 0, 1, 1});
        Mesh m;
        BuildQuad({0, 0, 20, 20}, {0, 0, 1, 1}, {1, 0, 0, 1}, m);
        DrawList list;
        list.DrawTriangles(nullptr, m.vertices, m.indices);
        t->Submit(list);
        png = (dir / "pic.png").string();
        ASSERT_TRUE(t->SavePng(png, &error)) << error;
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir); }
    void Sidecar(const std::string& text) { std::ofstream(dir / "pic.json") << text; }

    fs::path dir;
    std::string png;
};

TEST_F(SpriteFiles, WithoutSidecarTheDefaultsApply) {
    std::string error;
    auto s = LoadSpriteFile(png, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->rect, Rect(0, 0, 40, 20));
    EXPECT_EQ(s->pixelsPerUnit, 100);
    EXPECT_EQ(s->pivot, Vec2(0.5f, 0.5f));
    EXPECT_FALSE(s->texture->isReadable());
    EXPECT_TRUE(s->texture->opaque());
    // Unreadable pixels are an error in the log, not a crash.
    EXPECT_EQ(s->texture->GetPixel(0, 0), Color::Clear());
    EXPECT_TRUE(s->texture->GetPixels().empty());
    EXPECT_TRUE(Log::Contains("not readable", LogLevel::Error));
}

TEST_F(SpriteFiles, SidecarSetsScalePivotRectAndReadability) {
    Sidecar(R"({"pixelsPerUnit": 20, "pivot": [0, 1], "readable": true, "rect": [20, 0, 20, 20],
               "filterMode": "Point", "border": [4, 3, 2, 1]})");
    std::string error;
    auto s = LoadSpriteFile(png, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->pixelsPerUnit, 20);
    EXPECT_EQ(s->pivot, Vec2(0, 1));
    EXPECT_EQ(s->rect, Rect(20, 0, 20, 20));
    EXPECT_EQ(s->size(), Vec2(1, 1));
    EXPECT_EQ(s->texture->filterMode, FilterMode::Point);
    EXPECT_EQ(s->border, glm::vec4(4, 3, 2, 1));
    ASSERT_TRUE(s->texture->isReadable());
    EXPECT_TRUE(test::Near(s->texture->GetPixel(5, 5), {1, 0, 0, 1}));
    EXPECT_TRUE(test::Near(s->texture->GetPixel(35, 15), {0, 0, 1, 1}));
    auto all = s->texture->GetPixels();
    ASSERT_EQ(all.size(), 800u);
    EXPECT_TRUE(test::Near(all[0], {1, 0, 0, 1}));
    EXPECT_TRUE(test::Near(all[39], {0, 0, 1, 1}));
}

TEST_F(SpriteFiles, BrokenSidecarsNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"pixelsPerUnit": "big"})", "'pixelsPerUnit'"},
        {R"({"pixelsPerUnit": 0})", "'pixelsPerUnit'"},
        {R"({"pivot": [0.5]})", "'pivot'"},
        {R"({"pivot": ["a", 1]})", "'pivot'"},
        {R"({"readable": 1})", "'readable'"},
        {R"({"rect": [0, 0, -4, 4]})", "'rect'"},
        {R"({"rect": [30, 0, 20, 20]})", "'rect'"},
        {R"({"filterMode": "Smooth"})", "'filterMode'"},
        {R"({"border": [1, 2, 3]})", "'border'"},
        {R"({"border": [-1, 0, 0, 0]})", "'border'"},
        {R"({"border": [30, 0, 20, 0]})", "'border'"},
    };
    for (const Case& c : cases) {
        Sidecar(c.text);
        std::string error;
        EXPECT_FALSE(LoadSpriteFile(png, error)) << c.text;
        EXPECT_NE(error.find("pic.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(SpriteFiles, MissingOrCorruptImagesAreReportedWithTheirPath) {
    std::string error;
    EXPECT_FALSE(Texture::Load((dir / "nope.png").string(), error));
    EXPECT_NE(error.find("nope.png"), std::string::npos);
    std::ofstream(dir / "junk.png") << "this is not a png";
    error.clear();
    EXPECT_FALSE(LoadSpriteFile((dir / "junk.png").string(), error));
    EXPECT_NE(error.find("junk.png"), std::string::npos);
}

// A window keeps only its own copy of a picture: the CPU pixels go after the upload, tinted and
// stretched copies are made from the window's copy, and a later need decodes the file again.
TEST_F(SpriteFiles, UploadedPixelsGoAndComeBackFromTheFileLookingTheSame) {
    std::string error;
    auto tex = Texture::Load(png, error);
    ASSERT_TRUE(tex) << error;
    auto frames = [&](RenderTarget& t) {
        std::vector<uint8_t> px;
        // Stretched, tinted and plain for enough frames that every kind of copy is made.
        for (int f = 0; f < 6; ++f) {
            t.Clear({0.1f, 0.2f, 0.3f, 1});
            Mesh m;
            BuildQuad({5, 5, 90, 45}, {0, 0, 1, 1}, {1, 0.5f, 0.5f, 1}, m);
            BuildQuad({100, 5, 40, 20}, {0, 0, 1, 1}, Color::White(), m);
            BuildFilledQuad({145, 5, 50, 50}, {0, 0, 1, 1}, {0.5f, 1, 1, 0.8f}, {FillMethod::Radial360, 0, true, 0.7f},
                            m);
            DrawList list;
            list.DrawTriangles(tex.get(), m.vertices, m.indices);
            t.Submit(list);
        }
        EXPECT_TRUE(t.ReadPixels(px));
        return px;
    };
    auto window = OffscreenTarget::Create(200, 60, error);
    ASSERT_TRUE(window) << error;
    window->SetReleaseUploadedPixels(true);
    const std::vector<uint8_t> shown = frames(*window);
    EXPECT_FALSE(tex->hasPixels());
    EXPECT_GE(window->cachedTextureCount(), 3u);  // the picture, a tinted and a stretched copy

    // A target made later (a screenshot) decodes the file again and draws the same picture.
    auto later = OffscreenTarget::Create(200, 60, error);
    ASSERT_TRUE(later) << error;
    EXPECT_EQ(frames(*later), shown);
    EXPECT_TRUE(tex->hasPixels());
    EXPECT_FALSE(tex->ReleasePixels());  // needed twice: kept from now on
    EXPECT_FALSE(Log::Contains("Texture", LogLevel::Error));
}

TEST_F(SpriteFiles, OnlyUnchangedFilePicturesLetTheirPixelsGo) {
    std::string error;
    auto made = Texture::Create(2, 2, Color::White());
    EXPECT_FALSE(made->ReleasePixels());  // nothing to decode them from
    auto changed = Texture::Load(png, error);
    ASSERT_TRUE(changed) << error;
    const uint8_t white[4] = {255, 255, 255, 255};
    changed->UpdatePixels(0, 0, 1, 1, white);
    EXPECT_FALSE(changed->ReleasePixels());  // the file no longer holds them
    EXPECT_TRUE(changed->hasPixels());

    // The file replaced by a picture of another size: an error naming it, nothing drawn, no crash.
    auto gone = Texture::Load(png, error);
    ASSERT_TRUE(gone) << error;
    ASSERT_TRUE(gone->ReleasePixels());
    {
        auto t = OffscreenTarget::Create(8, 8, error);
        ASSERT_TRUE(t) << error;
        ASSERT_TRUE(t->SavePng(png, &error)) << error;
    }
    EXPECT_EQ(gone->pixelData(), nullptr);
    EXPECT_TRUE(Log::Contains("pic.png", LogLevel::Error));
    auto target = OffscreenTarget::Create(40, 20, error);
    ASSERT_TRUE(target) << error;
    target->Clear(Color::Black());
    Mesh m;
    BuildQuad({0, 0, 40, 20}, {0, 0, 1, 1}, Color::White(), m);
    DrawList list;
    list.DrawTriangles(gone.get(), m.vertices, m.indices);
    target->Submit(list);
    EXPECT_EQ(target->ReadPixel(10, 10), Color::Black());
}

TEST(TextureMemory, ReadsUseBottomUpRowsAndRegionUpdatesKeepTheRest) {
    auto t = Texture::Create(3, 2, Color{0, 0, 0, 1});
    const uint8_t white[4] = {255, 255, 255, 255};
    t->UpdatePixels(2, 0, 1, 1, white);  // top-right in image rows
    EXPECT_EQ(t->GetPixel(2, 1), Color::White());
    EXPECT_EQ(t->GetPixel(2, 0), Color::Black());
    EXPECT_EQ(t->GetPixel(5, 0), Color::Clear());  // outside reads as clear, quietly
    EXPECT_TRUE(t->opaque());
    uint64_t v = t->version();
    const uint8_t clear[4] = {0, 0, 0, 0};
    t->UpdatePixels(0, 0, 1, 1, clear);
    EXPECT_GT(t->version(), v);
    EXPECT_FALSE(t->opaque());
}

}  // namespace
