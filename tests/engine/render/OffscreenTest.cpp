// Pixel probes on the software-rendered offscreen target: orientation, fills, strokes, blending.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;
using engine::test::kBlack;
using engine::test::kBlue;
using engine::test::kGreen;
using engine::test::kRed;
using engine::test::Near;

namespace {

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(200, 200, error);
        ASSERT_TRUE(target) << error;
        target->Clear(kBlack);
    }
    void Draw(const Texture* tex, const Mesh& m, BlendMode blend = BlendMode::Alpha) {
        DrawList list;
        list.DrawTriangles(tex, m.vertices, m.indices, blend);
        target->Submit(list);
    }
    void DrawFill(const FillSettings& fill, Rect where = {50, 50, 100, 100}) {
        Mesh m;
        BuildFilledQuad(where, {0, 0, 1, 1}, kRed, fill, m);
        Draw(Texture::White().get(), m);
    }
    Color At(int x, int y) { return target->ReadPixel(x, y); }

    std::unique_ptr<OffscreenTarget> target;
};

TEST_F(Offscreen, OriginIsBottomLeftAndImagesAreStoredTopDown) {
    Mesh m;
    BuildQuad({0, 0, 10, 10}, {0, 0, 1, 1}, kRed, m);
    Draw(nullptr, m);
    EXPECT_TRUE(Near(At(5, 5), kRed));
    EXPECT_TRUE(Near(At(5, 195), kBlack));
    std::vector<uint8_t> px;
    ASSERT_TRUE(target->ReadPixels(px));
    ASSERT_EQ(px.size(), 200u * 200 * 4);
    const uint8_t* bottomRow = &px[(199 * 200 + 5) * 4];
    EXPECT_EQ(bottomRow[0], 255);
    EXPECT_EQ(px[(5 * 200 + 5) * 4], 0);
}

TEST_F(Offscreen, TextureKeepsItsOrientationOnScreenAndAcrossPng) {
    // Rows top-down: red green / blue white.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex = Texture::Create(2, 2, px);
    tex->filterMode = FilterMode::Point;
    EXPECT_TRUE(Near(tex->GetPixel(0, 1), kRed));  // y counts from the bottom
    EXPECT_TRUE(Near(tex->GetPixel(0, 0), kBlue));

    auto sprite = Sprite::Create(tex, {0, 0, 2, 2}, {0, 0}, 0.02f);  // 100 px per texel row
    Mesh m;
    BuildSpriteQuad(*sprite, Color::White(), false, false, m);
    Draw(tex.get(), m);
    EXPECT_TRUE(Near(At(25, 75), kRed));
    EXPECT_TRUE(Near(At(75, 75), kGreen));
    EXPECT_TRUE(Near(At(25, 25), kBlue));
    EXPECT_TRUE(Near(At(75, 25), Color::White()));

    auto path = (std::filesystem::temp_directory_path() / "quillary_render_orientation.png").string();
    std::string error;
    ASSERT_TRUE(target->SavePng(path, &error)) << error;
    auto back = Texture::Load(path, error, true);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 200);
    EXPECT_TRUE(Near(back->GetPixel(25, 75), kRed));
    EXPECT_TRUE(Near(back->GetPixel(75, 25), Color::White()));
    std::filesystem::remove(path);
}

// A screenshot that cannot be written is a failure, and leaves no truncated picture behind.
TEST_F(Offscreen, AScreenshotOnAFullDiskFailsAndLeavesNoFile) {
    std::string error;
    EXPECT_FALSE(target->SavePng("/dev/full", &error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));

    char pattern[] = "/tmp/quillary-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    if (mount("tmpfs", pattern, "tmpfs", 0, "size=8k") != 0) {
        std::filesystem::remove(dir);
        GTEST_SKIP() << "cannot mount a size-limited tmpfs here";
    }
    {
        std::ofstream filler(dir / "filler", std::ios::binary);
        filler << std::string(8192, 'x');
    }
    const auto shot = (dir / "shot.png").string();
    EXPECT_FALSE(target->SavePng(shot, &error));
    EXPECT_FALSE(std::filesystem::exists(shot));
    umount(pattern);
    std::filesystem::remove(dir);
}

TEST_F(Offscreen, FlipXMirrorsTheImage) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
    auto tex = Texture::Create(2, 1, px);
    tex->filterMode = FilterMode::Point;
    auto sprite = Sprite::Create(tex, {0, 0, 2, 1}, {0.5f, 0}, 0.02f);
    Mesh m;
    BuildSpriteQuad(*sprite, Color::White(), true, false, m);
    for (Vertex& v : m.vertices) v.position += Vec2(100, 0);
    Draw(tex.get(), m);
    EXPECT_TRUE(Near(At(75, 25), kBlue));
    EXPECT_TRUE(Near(At(125, 25), kRed));
}

TEST_F(Offscreen, Radial360FromTheBottomClockwiseAtAQuarterShowsTheLowerLeftQuarter) {
    DrawFill({FillMethod::Radial360, 0, true, 0.25f});
    struct Probe {
        int x, y;
        bool filled;
    };
    const Probe probes[] = {
        {75, 75, true},   {52, 98, true},   {98, 52, true},    {98, 98, true},   {51, 51, true},
        {125, 75, false}, {75, 125, false}, {125, 125, false}, {52, 102, false}, {102, 52, false},
        {102, 98, false}, {98, 102, false}, {48, 75, false},   {75, 48, false},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(At(p.x, p.y), p.filled ? kRed : kBlack)) << p.x << "," << p.y;
}

TEST_F(Offscreen, LinearFillsGrowFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        int inX, inY, outX, outY;
    };
    // 100 px image from 50 to 150, filled to 0.3: 30 px from the origin edge.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 77, 100, 82, 100},
        {FillMethod::Horizontal, 1, 122, 100, 118, 100},
        {FillMethod::Vertical, 0, 100, 77, 100, 82},
        {FillMethod::Vertical, 1, 100, 122, 100, 118},
    };
    for (const Case& c : cases) {
        target->Clear(kBlack);
        DrawFill({c.method, c.origin, true, 0.3f});
        EXPECT_TRUE(Near(At(c.inX, c.inY), kRed)) << int(c.method) << " origin " << c.origin;
        EXPECT_TRUE(Near(At(c.outX, c.outY), kBlack)) << int(c.method) << " origin " << c.origin;
    }
}

TEST_F(Offscreen, Radial90TurnsOnEachCorner) {
    // At 0.5 the fill covers one half of the square, cut by the diagonal through its corner.
    struct Case {
        int origin;
        bool clockwise;
        Vec2 shown, hidden;  // in the 100 px image
    };
    const Vec2 ul{20, 80}, lr{80, 20}, ll{20, 20}, ur{80, 80};
    const Case cases[] = {
        {0, true, ul, lr}, {0, false, lr, ul}, {1, true, ur, ll}, {1, false, ll, ur},
        {2, true, lr, ul}, {2, false, ul, lr}, {3, true, ll, ur}, {3, false, ur, ll},
    };
    for (const Case& c : cases) {
        target->Clear(kBlack);
        DrawFill({FillMethod::Radial90, c.origin, c.clockwise, 0.5f});
        EXPECT_TRUE(Near(At(50 + int(c.shown.x), 50 + int(c.shown.y)), kRed)) << c.origin << " " << c.clockwise;
        EXPECT_TRUE(Near(At(50 + int(c.hidden.x), 50 + int(c.hidden.y)), kBlack)) << c.origin << " " << c.clockwise;
    }
}

TEST_F(Offscreen, LineHasItsWidthRoundCapsAndGradient) {
    Gradient g;
    g.colorKeys = {{kRed, 0}, {kBlue, 1}};
    const std::vector<Vec2> pts{{20, 100}, {180, 100}};
    Mesh m;
    BuildLineStrip(pts, 20, g, m);
    Draw(nullptr, m);
    EXPECT_FALSE(Near(At(100, 108), kBlack));
    EXPECT_TRUE(Near(At(100, 111), kBlack));
    EXPECT_FALSE(Near(At(100, 91), kBlack));
    EXPECT_TRUE(Near(At(100, 88), kBlack));
    EXPECT_FALSE(Near(At(12, 100), kBlack));  // round cap reaches 10 px past the end
    EXPECT_TRUE(Near(At(11, 108), kBlack));   // but not into the corner a square cap would fill
    EXPECT_TRUE(Near(At(25, 100), kRed, 0.06f));
    EXPECT_TRUE(Near(At(175, 100), kBlue, 0.06f));
    EXPECT_TRUE(Near(At(100, 100), {0.5f, 0, 0.5f, 1}, 0.03f));
}

TEST_F(Offscreen, StrokesAreWatertightOnTheRasteriser) {
    // Sharp joins, gentle bends and both caps: every pixel well inside the band is painted.
    const std::vector<Vec2> pts{{30, 40}, {70, 160}, {100, 60}, {104, 62}, {108, 66}, {150, 150}, {175, 40}};
    Gradient g;
    g.colorKeys = {{{1, 0.2f, 0.2f, 1}, 0}, {{1, 1, 0.2f, 1}, 1}};  // red stays 1: holes read 0
    for (float flat : {0.0f, 1.0f / 64}) {
        target->Clear(kBlack);
        Mesh m;
        BuildLineStrip(pts, 24, g, m, 6, flat);
        Draw(nullptr, m);
        std::vector<uint8_t> px;
        ASSERT_TRUE(target->ReadPixels(px));
        auto dist = [&](Vec2 p) {
            float best = 1e9f;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                Vec2 a = pts[i], ab = pts[i + 1] - a;
                float t =
                    std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
                best = std::min(best, std::hypot(p.x - a.x - ab.x * t, p.y - a.y - ab.y * t));
            }
            return best;
        };
        int holes = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (dist({x + 0.5f, y + 0.5f}) < 10.5f && px[(static_cast<size_t>(199 - y) * 200 + x) * 4] == 0)
                    ++holes;
        EXPECT_EQ(holes, 0) << "flat step " << flat;
    }
}

TEST_F(Offscreen, RadialFillsLeaveNoSeamBetweenTheirPieces) {
    // Whole quarters go out as blits and the partial one as triangles: where they meet (the
    // lines through the pivot) no pixel may be left out. Odd sizes and offsets on purpose.
    const Rect where{23.3f, 31.7f, 141.9f, 127.3f};
    for (float amount : {0.3f, 0.55f, 0.8f, 0.97f}) {
        for (int origin = 0; origin < 4; ++origin) {
            target->Clear(kBlack);
            DrawFill({FillMethod::Radial360, origin, origin % 2 == 0, amount}, where);
            FillSettings f{FillMethod::Radial360, origin, origin % 2 == 0, amount};
            Mesh shape;
            BuildFilledQuad(where, {0, 0, 1, 1}, kRed, f, shape);
            int holes = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) {
                    // Pixels well inside the fill must be painted. "Well": the renderer cuts
                    // triangle corners to whole pixels, moving edges by up to a pixel each way,
                    // so the whole ring 1.5 px around the pixel's centre must be in the fill.
                    bool inside = test::MeshCovers(shape, {x + 0.5f, y + 0.5f});
                    for (int k = 0; k < 24 && inside; ++k) {
                        float a = static_cast<float>(k) * kPi / 12;
                        inside =
                            test::MeshCovers(shape, {x + 0.5f + 1.5f * std::cos(a), y + 0.5f + 1.5f * std::sin(a)});
                    }
                    if (inside && Near(At(x, y), kBlack)) ++holes;
                }
            EXPECT_EQ(holes, 0) << "amount " << amount << " origin " << origin;
        }
    }
}

TEST_F(Offscreen, BlendingAlphaAndAdditive) {
    target->Clear(Color::White());
    Mesh m;
    BuildQuad({0, 0, 50, 50}, {0, 0, 1, 1}, {1, 0, 0, 0.5f}, m);
    Draw(Texture::White().get(), m);
    EXPECT_TRUE(Near(At(25, 25), {1, 0.5f, 0.5f, 1}, 0.02f));

    target->Clear(kBlack);
    Mesh glow;
    BuildQuad({0, 0, 50, 50}, {0, 0, 1, 1}, {0.5f, 0, 0, 1}, glow);
    Draw(Texture::White().get(), glow, BlendMode::Additive);
    Draw(Texture::White().get(), glow, BlendMode::Additive);
    EXPECT_TRUE(Near(At(25, 25), kRed, 0.02f));
}

TEST_F(Offscreen, TextureChangesReachTheScreenAndDeadTexturesLeaveTheCache) {
    auto tex = Texture::Create(4, 4, kRed);
    Mesh m;
    BuildQuad({0, 0, 40, 40}, {0, 0, 1, 1}, Color::White(), m);
    Draw(tex.get(), m);
    EXPECT_TRUE(Near(At(20, 20), kRed));
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    tex->UpdatePixels(0, 0, 4, 4, green.data());
    Draw(tex.get(), m);
    EXPECT_TRUE(Near(At(20, 20), kGreen));

    EXPECT_GE(target->cachedTextureCount(), 1u);
    tex.reset();
    target->Present();
    EXPECT_EQ(target->cachedTextureCount(), 0u);  // its copies, stretched ones included
}

TEST_F(Offscreen, SteadyDrawsComeFromCachedCopiesThatLookTheSameAndFadesMakeNone) {
    // A 4x4 picture with varied colours and alpha, scaled up: tinted, plain, and as a tinted fan.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 67 + 40) % 256);
    auto tex = Texture::Create(4, 4, px);
    auto draw = [&](Color tint) {
        target->Clear({0.2f, 0.3f, 0.4f, 1});
        Mesh m;
        BuildQuad({10, 10, 80, 80}, {0, 0, 1, 1}, tint, m);
        BuildQuad({110, 10, 80, 80}, {0, 0, 1, 1}, Color::White(), m);
        BuildFilledQuad({10, 110, 80, 80}, {0, 0, 1, 1}, tint, {FillMethod::Radial360, 0, true, 0.3f}, m);
        Draw(tex.get(), m);
    };
    const Color tint{1, 0.5f, 0.25f, 0.8f};
    draw(tint);  // first frame: the renderer stretches and modulates by itself
    std::vector<uint8_t> direct, cached;
    ASSERT_TRUE(target->ReadPixels(direct));
    EXPECT_EQ(target->cachedTextureCount(), 1u);
    draw(tint);  // second frame: one tinted copy, nothing stretched yet
    EXPECT_EQ(target->cachedTextureCount(), 2u);
    // Once the quads have held still for a few frames: three stretched copies (the two quads
    // and an upright quad of the fan) besides the picture and its tinted copy.
    for (int f = 0; f < 3; ++f) draw(tint);
    ASSERT_TRUE(target->ReadPixels(cached));
    EXPECT_EQ(target->cachedTextureCount(), 5u);
    int worst = 0;
    for (size_t i = 0; i < cached.size(); ++i) worst = std::max(worst, std::abs(int(cached[i]) - int(direct[i])));
    EXPECT_LE(worst, 3);

    // A fade changes the colour every frame, a pop the size: no copy is made for either.
    for (int f = 0; f < 5; ++f) draw({1, 1, 1, 0.9f - 0.1f * f});
    EXPECT_EQ(target->cachedTextureCount(), 5u);
    for (int f = 0; f < 8; ++f) {
        target->Clear({0.2f, 0.3f, 0.4f, 1});
        Mesh m;
        BuildQuad({200, 10, 20.0f + 5 * f, 20.0f + 5 * f}, {0, 0, 1, 1}, Color::White(), m);
        Draw(tex.get(), m);
    }
    EXPECT_EQ(target->cachedTextureCount(), 5u);
}

TEST_F(Offscreen, ATintedCopyCoversOnlyTheBlockDrawnAndLooksTheSame) {
    // A glyph page's few words: a 20x20 block of a 256x256 texture, drawn at its own size as an
    // upright quad and as a slanted triangle.
    std::vector<uint8_t> px(256 * 256 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 37 + i / 1024 * 11) % 256);
    auto tex = Texture::Create(256, 256, px);
    const Color tint{0.3f, 0.9f, 0.6f, 0.85f};
    auto frame = [&] {
        target->Clear({0.1f, 0.1f, 0.2f, 1});
        Mesh m;
        BuildQuad({30, 40, 20, 20}, {100.0f / 256, 60.0f / 256, 20.0f / 256, 20.0f / 256}, tint, m);
        const uint32_t first = m.nextIndex();
        for (Vec2 p : {Vec2(120, 40), Vec2(150, 50), Vec2(125, 70)})
            m.vertices.push_back({p, tint, (Vec2(100, 60) + (p - Vec2(120, 40)) * 0.6f) / 256.0f});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
        Draw(tex.get(), m);
        std::vector<uint8_t> out;
        EXPECT_TRUE(target->ReadPixels(out));
        return out;
    };
    const std::vector<uint8_t> direct = frame();
    EXPECT_EQ(target->tintedCopyBytes(), 0u);
    const std::vector<uint8_t> copied = frame();
    EXPECT_GT(target->tintedCopyBytes(), 0u);
    EXPECT_LE(target->tintedCopyBytes(), 64u * 64 * 4);  // not the 256 KB of the whole texture
    int worst = 0;
    for (size_t i = 0; i < direct.size(); ++i) worst = std::max(worst, std::abs(int(copied[i]) - int(direct[i])));
    EXPECT_LE(worst, 3);
}

TEST(CopyBudget, FollowsTheScreenAndTheLeastRecentlyDrawnCopiesMakeRoom) {
    // Two screens' worth, within 4 and 12 MB.
    const struct {
        int w, h;
        size_t budget;
    } sizes[] = {{200, 200, 4u << 20}, {1280, 720, 2u * 1280 * 720 * 4}, {2560, 1600, 12u << 20}};
    std::string error;
    for (const auto& c : sizes) {
        auto t = OffscreenTarget::Create(c.w, c.h, error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->copyBudget(), c.budget) << c.w << "x" << c.h;
    }

    // Six 1 MB pictures drawn tinted on a small screen (a 4 MB budget): four copies fit.
    auto target = OffscreenTarget::Create(200, 200, error);
    ASSERT_TRUE(target) << error;
    std::vector<std::shared_ptr<Texture>> pics;
    for (int i = 0; i < 6; ++i) pics.push_back(Texture::Create(512, 512, Color{1, 1, 1, 1}));
    auto frame = [&](int from, int to) {
        target->Clear(kBlack);
        DrawList list;
        for (int i = from; i < to; ++i) {
            // One triangle each, so no stretched copy is made in place of the tinted one.
            Mesh m;
            const float x = 30.0f * i;
            for (Vec2 uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)})
                m.vertices.push_back({Vec2(x, 0) + uv * 25.0f, {1, 0, 0, 1}, uv});
            m.indices = {0, 1, 2};
            list.DrawTriangles(pics[i].get(), m.vertices, m.indices);
        }
        target->Submit(list);
    };
    for (int f = 0; f < 3; ++f) frame(0, 6);
    EXPECT_EQ(target->tintedCopyBytes(), 4u << 20);
    EXPECT_TRUE(Near(target->ReadPixel(5 * 30 + 3, 3), kRed));  // the one without a copy still draws tinted
    for (int f = 0; f < 3; ++f) frame(4, 6);
    EXPECT_EQ(target->tintedCopyBytes(), 4u << 20);  // the two now drawn took the oldest two's room
    EXPECT_EQ(target->cachedTextureCount(), 6u + 4u);
    EXPECT_TRUE(Near(target->ReadPixel(4 * 30 + 3, 3), kRed));
}

TEST(CopyBudget, ACopyTakenAwayRedrawsWhereItWasDrawnNotTheWholeScreen) {
    // Four 1 MB pictures fill a small screen's 4 MB of tinted copies; two more drawn first take
    // the room of two that the frame on screen drew from copies. A frame drawn in part must then
    // redraw those two as well, and only as much as that.
    std::string error;
    auto partial = OffscreenTarget::Create(200, 200, error), whole = OffscreenTarget::Create(200, 200, error);
    ASSERT_TRUE(partial && whole) << error;
    std::vector<std::shared_ptr<Texture>> pics;
    for (int i = 0; i < 6; ++i) pics.push_back(Texture::Create(512, 512, Color{1, 1, 1, 1}));
    auto frame = [&](OffscreenTarget& t, bool withNew, const Rect* area) {
        DrawList list;
        Mesh m;
        for (int i = withNew ? 4 : 0; i < (withNew ? 10 : 4); ++i) {
            const int pic = i % 6;  // 4, 5 first, then 0 to 3
            const float x = 10.0f + 30.0f * static_cast<float>(pic);
            Mesh one;
            for (Vec2 uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)})
                one.vertices.push_back({Vec2(x, 100) + uv * 25.0f, {0.9f, 0.4f, 0.2f, 1}, uv});
            one.indices = {0, 1, 2};
            list.DrawTriangles(pics[static_cast<size_t>(pic)].get(), one.vertices, one.indices);
        }
        t.BeginFrame(area);
        t.AddClear(kBlack);
        t.AddList(list);
        return t.DrawFrame();
    };
    for (int f = 0; f < 3; ++f) frame(*partial, false, nullptr), frame(*whole, false, nullptr);
    ASSERT_EQ(partial->tintedCopyBytes(), 4u << 20);
    // The new pictures' own place is what changed; copies for them come on their second frame.
    const Rect added{130, 99, 57, 27};
    Rect drawn;
    for (int f = 0; f < 2; ++f) drawn = frame(*partial, true, &added), frame(*whole, true, nullptr);
    EXPECT_EQ(partial->tintedCopyBytes(), 4u << 20);
    EXPECT_LT(drawn.width * drawn.height, 200.0f * 200.0f / 2);  // not the whole screen
    EXPECT_LT(drawn.xMin(), 129.0f);                             // older pictures whose copies went were drawn again
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(partial->ReadPixels(a) && whole->ReadPixels(b));
    EXPECT_TRUE(a == b);
}

TEST(DrawListBatching, MergesConsecutiveDrawsOfOneTextureOnly) {
    auto a = Texture::Create(1, 1, kRed), b = Texture::Create(1, 1, kBlue);
    Mesh q;
    BuildQuad({0, 0, 1, 1}, {0, 0, 1, 1}, Color::White(), q);
    DrawList list;
    list.DrawTriangles(a.get(), q.vertices, q.indices);
    list.DrawTriangles(a.get(), q.vertices, q.indices);
    list.DrawTriangles(b.get(), q.vertices, q.indices);
    list.DrawTriangles(a.get(), q.vertices, q.indices, BlendMode::Additive);
    ASSERT_EQ(list.batches().size(), 3u);
    const auto& first = list.batches()[0];
    EXPECT_EQ(first.vertexCount, 8u);
    EXPECT_EQ(first.indexCount, 12u);
    // The second quad's indices are shifted past the first quad's vertices.
    EXPECT_EQ(list.indices()[6], 4u);
    EXPECT_EQ(list.triangleCount(), 8u);

    Affine2D shift;
    shift.tx = 10;
    shift.a = 2;
    list.Clear();
    list.DrawTriangles(a.get(), q.vertices, q.indices, shift);
    EXPECT_EQ(list.vertices()[1].position, Vec2(12, 1));  // top-right (1, 1) scaled and shifted
}

TEST(Window, DrawsThroughTheDummyDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    WindowOptions o;
    o.width = 64;
    o.height = 48;
    auto win = WindowTarget::Create(o, error);
    ASSERT_TRUE(win) << error;
    EXPECT_EQ(win->width(), 64);
    EXPECT_EQ(win->height(), 48);
    win->Clear(kBlack);
    Mesh m;
    BuildQuad({0, 0, 8, 8}, {0, 0, 1, 1}, kGreen, m);
    DrawList list;
    list.DrawTriangles(nullptr, m.vertices, m.indices);
    win->Submit(list);
    EXPECT_TRUE(Near(win->ReadPixel(4, 4), kGreen));
    win->Present();
    EXPECT_EQ(win->WindowToScreen(0, 0), Vec2(0, 48));
}

}  // namespace
