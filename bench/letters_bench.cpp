// Letter browsing at screen start: a picture's theme colour and building the 28-letter grid.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "game/GameModule.h"
#include "game/letters/LettersLoader.h"
#include "game/letters/Theme.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"

namespace {

// Every pixel of a square word picture, once per card start.
void BM_ThemeAverageColor(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37);
    auto tex = engine::Texture::Create(side, side, std::move(px));
    for (auto _ : state) benchmark::DoNotOptimize(game::Theme::AverageColorFromTexture(*tex));
    state.counters["budget_ms"] = 2.0;  // a card starting must not cost a visible frame
}
BENCHMARK(BM_ThemeAverageColor)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

// The letter grid of a 28-letter catalogue built from scratch (item copies, names, thumbnails).
void BM_LetterGridBuild(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine e;
    engine::RegisterRenderModule(e);
    game::RegisterGameComponents(e.registry());
    auto thumb = engine::Sprite::Create(engine::Texture::Create(64, 64, engine::Color::White()), "thumb");

    engine::Object* catalogueObject = e.CreateObject("Letters");
    auto* catalogue = catalogueObject->AddComponent<game::ShapesManager>();
    for (int i = 0; i < 28; ++i) {
        engine::Object* letter = e.CreateTemplate("l" + std::to_string(i) + "-Letter");
        letter->AddComponent<game::Shape>()->thumbnail = engine::Asset<engine::Sprite>(thumb, "thumb");
        game::ShapesManager::Shape record;
        record.prefab = letter;
        catalogue->shapes.push_back(record);
    }
    engine::Object* item = e.CreateTemplate("Item");
    item->AddComponent<game::SelectLetter>();
    engine::Object* button = e.CreateObject("Button", &item->transform());
    e.CreateObject("Item", &button->transform())->AddComponent<engine::Image>();

    engine::Object* grid = e.CreateObject("Grid");
    auto* loader = e.CreateObject("Loader")->AddComponent<game::LettersLoader>();
    loader->pointersParent = &grid->transform();
    loader->prefaby = item;
    loader->shapes = &catalogue->shapes;
    for (auto _ : state) {
        loader->CreateLetterButtons();
        state.PauseTiming();
        while (grid->transform().childCount() > 0) e.DestroyImmediate(&grid->transform().GetChild(0)->object());
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 8.0;  // half a frame at 60 Hz, once per visit of the grid
}
BENCHMARK(BM_LetterGridBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
