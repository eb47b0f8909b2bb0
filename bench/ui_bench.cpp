// The UI kit over whole frames: a letter grid of animated buttons under looping music, and a
// popup opened and closed over it. Run: build/release/bench/ui_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsModule.h"
#include "engine/render/Button.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Popup.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace {

constexpr const char* kPopup = R"({"name": "Popup", "components": [
  {"type": "RectTransform", "sizeDelta": [900, 600]}, {"type": "Image", "color": "#FFEE88"}, {"type": "Popup"}]})";

// The constructor builds the whole menu and throws if the scene or the target can't be made, as it
// has no benchmark state to report to. Members are destroyed in reverse order: the target, then
// the engine, then the preference files.
struct MenuScene {
    MenuScene() {
        Log::SetEcho(false);
        engine.SetScreenSize(1280, 800);
        RegisterPrefsModule(engine, prefs.path);
        RegisterRenderModule(engine);
        AudioMixerOptions audio;
        // Keeps the benchmark off the sound hardware while the music source is still part of the
        // scene.
        audio.openDevice = false;
        RegisterAudioModule(engine, audio);
        RegisterUiModule(engine);
        std::string buttons;
        for (int i = 0; i < 28; ++i) {
            // Seven columns 230 apart and four rows 200 apart: i = 9 is column 2, row 1, at x =
            // -240, y = 100. With 180x160 buttons that leaves gaps of 50 and 40, so none overlap.
            const int x = -700 + (i % 7) * 230, y = 300 - (i / 7) * 200;
            // The comma goes before each entry but the first, which keeps the joined text a valid
            // JSON array.
            buttons += std::string(i ? "," : "") + R"({"name": "Letter)" + std::to_string(i) +
                       R"(", "components": [{"type": "RectTransform", "sizeDelta": [180, 160], "anchoredPosition": [)" +
                       std::to_string(x) + "," + std::to_string(y) +
                       R"(]}, {"type": "Image"}, {"type": "Button"}, {"type": "AnimatedButton"}]})";
        }
        const std::string scene = R"({"objects": [
          {"name": "Boot", "components": [{"type": "FirstRunPrefs"}]},
          {"name": "BackgroundMusic", "components": [{"type": "AudioSource"}, {"type": "BackgroundMusic"}]},
          {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
                                  buttons + "]}]}";
        if (!engine.LoadSceneFromText("Menu", scene, "bench menu")) throw std::runtime_error("menu scene");
        popupTemplate = engine.LoadTemplateFromText("Popup", kPopup, "bench popup");
        std::string error;
        target = OffscreenTarget::Create(1280, 800, error);
        if (!target) throw std::runtime_error(error);
        // One frame is run here so that the work of the scene's first frame stays out of the timed
        // loops.
        engine.Frame(1.0 / 60);
    }
    // Declared before the engine, so the store is closed before its files go.
    struct ScratchPrefs {
        // The process id keeps two runs at the same time off each other's file. Within one process
        // the path is the same for each MenuScene, so only one may be alive at a time.
        std::string path = "/tmp/quillary-ui-bench-" + std::to_string(getpid()) + ".db";
        ~ScratchPrefs() {
            for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
        }
    } prefs;
    Engine engine;
    Object* popupTemplate = nullptr;
    std::unique_ptr<OffscreenTarget> target;
};

// Every button squashing at once: update and draw of one 1280x800 software frame.
void BM_MenuFrameAllButtonsSquashing(benchmark::State& state) {
    MenuScene menu;
    auto buttons = menu.engine.FindObjectsOfType<Button>();
    int frame = 0;
    for (auto _ : state) {
        // Presses come on frames 0, 9, 18 and so on, 0.15 s apart at 60 frames a second, so the
        // squash is started again throughout the run.
        if (frame++ % 9 == 0)
            for (Button* b : buttons) b->Press();
        menu.engine.Frame(1.0 / 60);
        RenderScene(menu.engine, *menu.target);
    }
}
BENCHMARK(BM_MenuFrameAllButtonsSquashing)->Unit(benchmark::kMicrosecond);

// A popup's whole life over the menu: opened, popped, closed, gone (40 frames, update only).
void BM_PopupOpenToClosed(benchmark::State& state) {
    MenuScene menu;
    Transform& canvas = menu.engine.Find("Canvas")->transform();
    for (auto _ : state) {
        Object* o = menu.engine.Instantiate(*menu.popupTemplate, &canvas);
        auto* popup = o->GetComponent<Popup>();
        // Has to be set before Close: otherwise each pass would leave its popup under the canvas
        // and later passes would update a growing scene.
        popup->destroyOnClose = true;
        popup->Open();
        // Twenty frames are a third of a second of engine time for the opening; the closing below
        // gets the same, and the removal has to fit into it.
        for (int i = 0; i < 20; ++i) menu.engine.Frame(1.0 / 60);
        popup->Close();
        for (int i = 0; i < 20; ++i) menu.engine.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_PopupOpenToClosed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
