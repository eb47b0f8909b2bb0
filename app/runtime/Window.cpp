// The game window: SDL events in, engine frames on the real clock, the scene drawn and shown.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/RobotChild.h"
#include "runtime/AutoPlay.h"
#include "runtime/Runtime.h"

namespace app {

static bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string d = driver;
    return d != "offscreen" && d != "dummy";
}

// Whether a GPU could draw the window. Without one, a GL renderer is Mesa's CPU rasterizer:
// no faster than SDL's own software renderer and 90 ms slower to start.
static bool GpuMayExist() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

int RunWindowed(const RunOptions& options) {
    // Without a display SDL would quietly fall back to an invisible surface: say so instead.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!forced && (!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "quillary: no display to open a window on.\n"
                     "Run it on a desktop, or headless: quillary --headless --scene Main --frames 600 "
                     "--screenshot shot.png\n");
        return 2;
    }
    engine::EngineConfig config;
    config.contentRoots = options.contentRoots.empty() ? DefaultContentRoots() : options.contentRoots;
    config.screenWidth = options.width;  // the window's own size is set once it is open
    config.screenHeight = options.height;
    engine::Engine engine(config);
    SetUpEngine(engine, options);
    if (options.letter >= 0) game::ShapesManager::Shape::selectedShapeID = options.letter;

    // The scene loads on a second thread while SDL starts its video and opens the window (the
    // display connection alone takes 15-50 ms). Nothing else touches the engine until the
    // loader is joined, and opening the window touches nothing of the engine's.
    bool loaded = false;
    std::thread loader([&] {
        try {
            loaded = engine.LoadSceneNow(options.scene);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("loading the first scene: ") + e.what());
        }
    });
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.software = options.renderer == "software" || (options.renderer == "auto" && !GpuMayExist());
    std::string error;
    auto window = engine::WindowTarget::Create(wo, error);
    loader.join();
    if (!window || !HasDisplay()) {
        std::fprintf(stderr, "quillary: cannot open a window (%s). Try --headless.\n",
                     window ? "no display" : error.c_str());
        return 2;
    }
    if (!loaded) {
        std::fprintf(stderr, "quillary: scene '%s' could not be loaded\n", options.scene.c_str());
        return 2;
    }
    engine.SetScreenSize(window->width(), window->height());

    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    int framesRun = 0;
    std::unique_ptr<game::RobotChild> robot;
    if (game::RobotChild::Mode mode; game::RobotChild::ParseMode(options.autotrace, mode))
        robot = std::make_unique<game::RobotChild>(engine, mode);
    std::unique_ptr<AutoPlayer> player;
    if (options.autoplay && !robot) player = std::make_unique<AutoPlayer>(engine, options.letters);
    while (running && !(options.framesGiven && framesRun >= options.frames)) {
        ++framesRun;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        engine.SetScreenSize(window->width(), window->height());
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.sym == SDLK_F11 ||
                        (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))
                        window->ToggleFullscreen();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                        engine.input().QueuePointer(
                            window->WindowToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                            ev.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID)
                        engine.input().QueueMove(
                            window->WindowToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                    break;
                default:
                    break;
            }
        }
        engine.SetScreenSize(window->width(), window->height());
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        // A stall (a dragged window, a debugger) must not turn into one giant step.
        if (robot) robot->Step(static_cast<float>(std::min(dt, 0.1)));
        if (player) player->Step(static_cast<float>(std::min(dt, 0.1)));
        engine.Frame(std::min(dt, 0.1), dt);
        if (robot && game::RobotChild::CelebrationOpen()) running = false;
        if (player && player->finished()) running = false;
        engine::RenderScene(engine, *window);
        window->Present();
        if (framesRun == 1 && options.reportStartup) ReportStartup();
        // About 60 frames a second without vsync (vsync stalls under some X servers).
        Uint64 spent = SDL_GetPerformanceCounter() - now;
        double ms = 1000.0 * static_cast<double>(spent) / static_cast<double>(freq);
        if (ms < 16.0) SDL_Delay(static_cast<Uint32>(16.0 - ms));
    }
    if (auto* prefs = engine.GetService<engine::Prefs>()) prefs->Save();
    return WriteRunOutputs(engine, options) ? 0 : 1;
}

}  // namespace app
