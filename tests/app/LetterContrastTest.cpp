// The letter a child is about to trace must stand out from what it is drawn on: on a headless
// frame of the real tracing scene, every letter's untraced shape against the slate behind it;
// and the letters of the grid and of the words screen against their tiles and card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

double Linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const uint8_t* p) {
    return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
}
double Contrast(const uint8_t* a, const uint8_t* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The median contrast of the pixels that `images` draw against what lies under them, measured
// on the same frame drawn with and without them; 0 when they draw hardly anything.
double MedianContrast(Engine& engine, OffscreenTarget& target, const std::vector<Image*>& images) {
    std::vector<uint8_t> with, without;
    RenderScene(engine, target);
    if (!target.ReadPixels(with)) return 0;
    std::vector<float> alphas;
    for (Image* image : images) alphas.push_back(std::exchange(image->color.a, 0.0f));
    RenderScene(engine, target);
    for (size_t i = 0; i < images.size(); ++i) images[i]->color.a = alphas[i];
    if (!target.ReadPixels(without)) return 0;
    std::vector<double> ratios;
    for (size_t i = 0; i + 3 < with.size(); i += 4) {
        const int diff = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                         std::abs(with[i + 2] - without[i + 2]);
        if (diff > 24) ratios.push_back(Contrast(&with[i], &without[i]));
    }
    if (ratios.size() < 400) return 0;
    // The body of the shapes, not their anti-aliased rims: the median pixel.
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

TEST(LetterContrast, EveryUntracedLetterStandsOutAtLeastThreeToOneAsDoTheGridsAndTheWordsScreens) {
    Log::Clear();
    Log::SetEcho(false);
    const fs::path prefs = fs::temp_directory_path() / ("quillary-contrast-" + std::to_string(::getpid()) + ".db");
    EngineConfig config;
    config.contentRoots = app::DefaultContentRoots();
    config.screenWidth = 640;
    config.screenHeight = 360;
    auto engine = std::make_unique<Engine>(config);
    app::RunOptions options;
    options.headless = true;
    options.prefsFile = prefs.string();
    app::SetUpEngine(*engine, options);
    std::string error;
    auto target = OffscreenTarget::Create(640, 360, error);
    ASSERT_TRUE(target) << error;

    for (int letter = 0; letter < 28; ++letter) {
        game::ShapesManager::Shape::selectedShapeID = letter;
        ASSERT_TRUE(engine->LoadSceneNow("Game"));
        for (int i = 0; i < 5; ++i) engine->Frame(1.0 / 60);
        auto* controller = game::ABCGameManager::instance.Get();
        ASSERT_TRUE(controller && controller->shape.Get()) << "letter " << letter;
        Transform* content = controller->shape->object().transform().Find("Content");
        ASSERT_TRUE(content) << "letter " << letter;
        auto* glyph = content->object().GetComponent<Image>();

        // The same frame drawn with and without the letter: the pixels that change are the
        // letter's, and the frame without it says what each of them is drawn on.
        EXPECT_GE(MedianContrast(*engine, *target, {glyph}), 3.0) << "letter " << letter;
    }
    // The letter grid's letters on their tiles, and the words screen's big letter on its card.
    ASSERT_TRUE(engine->LoadSceneNow("Letters"));
    for (int i = 0; i < 5; ++i) engine->Frame(1.0 / 60);
    std::vector<Image*> items;
    for (Image* image : engine->FindObjectsOfType<Image>())
        if (image->object().name == "Item") items.push_back(image);
    ASSERT_EQ(items.size(), 28u);
    EXPECT_GE(MedianContrast(*engine, *target, items), 3.0) << "grid";
    game::ShapesManager::Shape::selectedShapeID = 4;
    ASSERT_TRUE(engine->LoadSceneNow("LetterWords"));
    for (int i = 0; i < 600; ++i) engine->Frame(1.0 / 60);
    std::vector<Image*> big;
    for (const char* path : {"Canvas/LetterShape/Shape", "Canvas/LetterShape/Shadow"})
        big.push_back(engine->Find(path)->GetComponent<Image>());
    EXPECT_GE(MedianContrast(*engine, *target, big), 3.0) << "words screen";
    engine.reset();
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(prefs.string() + side);
}

}  // namespace
