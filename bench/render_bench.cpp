// One frame of drawing on the software renderer at 1280x720: 500 sprites, 50 filled UI images,
// a 300-point stroke and four lines of Arabic text. Run: build/release/bench/render_bench
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/ArabicText.h"
#include "engine/text/TextModule.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A round, anti-aliased picture: alpha at the edges, like the game's art.
std::shared_ptr<Texture> Disc(int n, Color c) {
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * n * 0.5f, 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Texture::Create(n, n, std::move(px), false);
}

struct Scene {
    Engine engine{[] {
        EngineConfig c;
        c.screenWidth = kWidth;
        c.screenHeight = kHeight;
        return c;
    }()};
    std::unique_ptr<OffscreenTarget> target;

    // parts: 1 sprites, 2 the stroke, 4 the filled images, 8 the text.
    explicit Scene(bool tinted, int parts = 15) {
        Log::SetEcho(false);
        RegisterRenderModule(engine);
        RegisterTextModule(engine);
        std::string error;
        target = OffscreenTarget::Create(kWidth, kHeight, error);
        if (!target) throw std::runtime_error(error);

        auto disc = Sprite::Create(Disc(64, {0.9f, 0.5f, 0.2f, 1}), {0, 0, 64, 64}, {0.5f, 0.5f}, 100);
        auto letter = Sprite::Create(Disc(128, {0.2f, 0.6f, 0.9f, 1}), {0, 0, 128, 128}, {0.5f, 0.5f}, 100);

        Object* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();

        // 500 sprites of 40 px on screen (0.55 units at 72 px per unit), spread over the view.
        for (int i = 0; i < ((parts & 1) ? 500 : 0); ++i) {
            Object* o = engine.CreateObject("S" + std::to_string(i));
            float x = -8.5f + static_cast<float>((i * 37) % 170) * 0.1f,
                  y = -4.7f + static_cast<float>((i * 53) % 94) * 0.1f;
            o->transform().localPosition = {x, y, 0};
            o->transform().localScale = {0.87f, 0.87f, 1};
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = Asset<Sprite>(disc, "disc");
            r->sortingOrder = i % 7;
            if (tinted) r->color = {1, 0.8f, 0.8f, 0.9f};
        }

        // A 300-point stroke, 12 px wide, across the screen.
        Object* lineObj = engine.CreateObject("Stroke");
        auto* line = lineObj->AddComponent<LineRenderer>();
        line->widthMultiplier = 0.17f;
        for (int i = 0; i < ((parts & 2) ? 300 : 0); ++i) {
            float t = static_cast<float>(i) / 299.0f;
            line->positions.push_back({-8 + 16 * t, 2.5f * std::sin(t * 12.0f), 0});
        }
        line->colorGradient.colorKeys = {{{1, 0.3f, 0.3f, 1}, 0}, {{0.3f, 0.3f, 1, 1}, 1}};
        line->sortingOrder = 10;

        // 50 filled images of 96 units in an overlay canvas, at every kind of fill.
        Object* canvasObj = engine.CreateObject("Canvas");
        RectTransform::Ensure(*canvasObj);
        canvasObj->AddComponent<Canvas>();
        const FillMethod methods[] = {FillMethod::Radial360, FillMethod::Radial90, FillMethod::Radial180,
                                      FillMethod::Horizontal, FillMethod::Vertical};
        for (int i = 0; i < ((parts & 4) ? 50 : 0); ++i) {
            Object* o = engine.CreateObject("F" + std::to_string(i), &canvasObj->transform());
            RectTransform& rt = RectTransform::Ensure(*o);
            rt.sizeDelta = {96, 96};
            rt.anchoredPosition = {-850.0f + static_cast<float>(i % 10) * 190,
                                   -400.0f + static_cast<float>(i / 10) * 200};
            auto* img = o->AddComponent<Image>();
            img->sprite = Asset<Sprite>(letter, "letter");
            img->type = ImageType::Filled;
            img->fillMethod = methods[i % 5];
            img->fillOrigin = i % 4;
            img->fillAmount = 0.15f + 0.017f * static_cast<float>(i);
        }
        // Four 40-glyph lines of UI text at 48 units.
        for (int i = 0; i < ((parts & 8) ? 4 : 0); ++i) {
            Object* o = engine.CreateObject("T" + std::to_string(i), &canvasObj->transform());
            RectTransform& rt = RectTransform::Ensure(*o);
            rt.sizeDelta = {1200, 80};
            rt.anchoredPosition = {0, 300.0f - 120.0f * static_cast<float>(i)};
            auto* text = o->AddComponent<ArabicText>();
            text->text = "بَطَّةٌ جَمِيلَةٌ تَسْبَحُ فِي الْمَاءِ ١٢٣٤٥٦";
            text->fontSize = 48;
        }
        engine.Frame(1.0 / 60);
        RenderScene(engine, *target);  // warm the texture cache and the glyph atlas
        RenderScene(engine, *target);
    }
};

void BM_RenderFrame(benchmark::State& state) {
    Scene scene(state.range(0) != 0, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        RenderScene(scene.engine, *scene.target);
        scene.target->Present();
    }
    auto* rs = RenderSystem::Of(scene.engine);
    state.counters["triangles"] = static_cast<double>(rs->lastTriangleCount());
    state.counters["batches"] = static_cast<double>(rs->lastBatchCount());
    state.counters["textures"] = static_cast<double>(scene.target->cachedTextureCount());
}
// The whole frame untinted and tinted, then each part alone.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"tinted", "parts"})
    ->Args({0, 15})
    ->Args({1, 15})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond);

// The same frame into an empty 1x1 target: gathering, sorting and building geometry only.
void BM_BuildFrameOnly(benchmark::State& state) {
    Scene scene(false);
    std::string error;
    auto tiny = OffscreenTarget::Create(1, 1, error);
    for (auto _ : state) RenderScene(scene.engine, *tiny);
}
BENCHMARK(BM_BuildFrameOnly)->Unit(benchmark::kMillisecond);

// The render system's share of each frame's update: canvas layout and the pointer hit test.
void BM_LayoutAndPointer(benchmark::State& state) {
    Scene scene(false);
    auto* rs = RenderSystem::Of(scene.engine);
    scene.engine.input().QueueMove({640, 360});
    scene.engine.input().BeginFrame();
    for (auto _ : state) rs->EarlyUpdate();
}
BENCHMARK(BM_LayoutAndPointer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
