// Random presses, drags and releases over every scene of the content folders (found when the
// test binary starts, so a new scene joins without a change here), also on buttons and while a
// scene change is under way. Fixed seed, bounded in frames: a failure replays exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "engine/core/Input.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"
#include "runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 3600;  // a minute of play per scene
constexpr unsigned kSeed = 20261222;
constexpr int kWidth = 1280, kHeight = 720;

// Errors the game logs by design while a child bashes at the screen. Each entry is a substring
// of the message and the reason it is expected. Empty today: nothing a pointer does is an error.
const std::vector<std::pair<std::string, std::string>> kAllowedErrors = {};

std::vector<std::string> SceneNames() {
    std::set<std::string> names;
    for (const auto& root : app::DefaultContentRoots()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(root) / "scenes", ec))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return {names.begin(), names.end()};
}

uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

bool Allowed(const std::string& message) {
    return std::any_of(kAllowedErrors.begin(), kAllowedErrors.end(),
                       [&](auto& a) { return message.find(a.first) != std::string::npos; });
}

// Screen pixels (origin bottom-left) of the centre of every button that can be pressed now.
std::vector<Vec2> ButtonCentres(Engine& engine) {
    std::vector<Vec2> out;
    auto* mapper = engine.GetService<PointerMapping>();
    for (Button* b : engine.FindObjectsOfType<Button>()) {
        auto* rect = dynamic_cast<RectTransform*>(&b->transform());
        if (!rect) continue;
        Vec3 corners[4];
        rect->GetWorldCorners(corners);
        const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        Canvas* canvas = b->object().GetComponentInParent<Canvas>();
        if (canvas && canvas->renderMode == RenderMode::ScreenOverlay)
            out.push_back({centre.x, centre.y});
        else if (mapper && mapper->worldToScreen)
            out.push_back(mapper->worldToScreen(centre));
    }
    return out;
}

class RandomInput : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomInput, ThousandsOfPointerEventsLogNoError) {
    const std::string scene = GetParam();
    const std::vector<std::string> scenes = SceneNames();
    Log::Clear();
    Log::SetEcho(false);
    const fs::path prefs =
        fs::temp_directory_path() / ("quillary-random-" + std::to_string(::getpid()) + "-" + scene + ".db");

    struct Counts {
        int presses = 0, moves = 0, releases = 0, onButtons = 0, loads = 0;
    } counts;
    {
        EngineConfig config;
        config.contentRoots = app::DefaultContentRoots();
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        Engine engine(config);
        app::RunOptions options;
        options.headless = true;
        options.prefsFile = prefs.string();
        app::SetUpEngine(engine, options);
        ASSERT_TRUE(engine.LoadSceneNow(scene));

        std::mt19937 rng(kSeed ^ Fnv(scene));
        std::uniform_real_distribution<float> x(-20, kWidth + 20), y(-20, kHeight + 20);
        std::uniform_real_distribution<float> step(-40, 40);
        std::uniform_int_distribution<int> percent(0, 99);
        bool down = false;
        Vec2 at{0, 0};
        for (int f = 0; f < kFrames; ++f) {
            // About one pointer event a frame; some frames get a whole tap.
            const int roll = percent(rng);
            if (!down && roll < 60) {
                const std::vector<Vec2> buttons = percent(rng) < 50 ? ButtonCentres(engine) : std::vector<Vec2>{};
                if (!buttons.empty()) {
                    at = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
                    ++counts.onButtons;
                } else {
                    at = {x(rng), y(rng)};
                }
                engine.input().QueuePointer(at, true);
                ++counts.presses;
                down = true;
                if (percent(rng) < 30) {
                    engine.input().QueuePointer(at, false);
                    ++counts.releases;
                    down = false;
                }
            } else if (down && roll < 75) {
                at += Vec2{step(rng), step(rng)};
                engine.input().QueueMove(at);
                ++counts.moves;
            } else if (down) {
                engine.input().QueuePointer(at, false);
                ++counts.releases;
                down = false;
            }
            // Now and then a scene change starts with the finger still down.
            if (percent(rng) == 0 && percent(rng) < 40) {
                engine.LoadScene(scenes[std::uniform_int_distribution<size_t>(0, scenes.size() - 1)(rng)]);
                ++counts.loads;
            }
            engine.Frame(1.0 / 60);
        }
        EXPECT_EQ(engine.frame(), kFrames);
    }
    std::filesystem::remove(prefs);
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(prefs.string() + side);

    std::string errors;
    for (auto& e : Log::Entries())
        if (e.level == LogLevel::Error && !Allowed(e.message))
            errors += "  frame " + std::to_string(e.frame) + ": " + e.message + "\n";
    EXPECT_TRUE(errors.empty()) << "errors logged under random input:\n" << errors;
    EXPECT_GT(counts.presses + counts.moves + counts.releases, 2000);
    RecordProperty("presses", counts.presses);
    RecordProperty("onButtons", counts.onButtons);
    RecordProperty("loads", counts.loads);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, RandomInput, ::testing::ValuesIn(SceneNames()), [](const auto& info) {
    std::string n = info.param;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
