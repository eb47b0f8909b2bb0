// The window driver of a run: the window's events in, engine frames on the real clock, each
// frame drawn and shown.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "runtime/Run.h"
#include "runtime/Runtime.h"

namespace app {

namespace {

// Whether a GPU could draw the window. Without one, a GL renderer is Mesa's CPU rasterizer:
// no faster than SDL's own software renderer and 90 ms slower to start.
bool GpuMayExist() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

bool DisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    return forced || (display && *display) || (wayland && *wayland);
}

}  // namespace

int RunWindowed(const RunOptions& options) {
    // Without a display SDL would quietly fall back to an invisible surface: say so instead.
    if (!DisplayNamed()) {
        std::fprintf(stderr,
                     "quillary: no display to open a window on.\n"
                     "Run it on a desktop, or headless: quillary --headless --scene Main --frames 600 "
                     "--screenshot shot.png\n");
        return 2;
    }
    Run run(options);
    if (int code = run.Prepare(); code >= 0) return code;

    // The scene loads on a second thread while SDL starts its video and opens the window (the
    // display connection alone takes 15-50 ms). Nothing else touches the engine until the
    // loader is joined, and opening the window touches nothing of the engine's.
    bool loaded = false;
    std::thread loader([&] { loaded = run.LoadFirstScene(); });
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.software = options.renderer == "software" || (options.renderer == "auto" && !GpuMayExist());
    std::string error;
    auto window = engine::WindowTarget::Create(wo, error);
    loader.join();
    if (!window || !engine::WindowTarget::DriverShowsWindows()) {
        std::fprintf(stderr, "quillary: cannot open a window (%s). Try --headless.\n",
                     window ? "no display" : error.c_str());
        return 2;
    }
    if (!loaded) {
        std::fprintf(stderr, "quillary: scene '%s' could not be loaded\n", options.scene.c_str());
        return 2;
    }
    engine::Engine& engine = run.engine();
    engine.SetScreenSize(window->width(), window->height());
    if (int code = run.Start(); code >= 0) return code;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
        const engine::WindowEvents events = window->PollEvents(engine.input());
        if (events.quit) break;
        engine.SetScreenSize(window->width(), window->height());
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a debugger) must not turn into one giant step.
        if (!run.Step(std::min(dt, 0.1), dt)) break;
        if (run.NeedsRedraw()) {
            engine::RenderScene(engine, *window);
            window->Present();
        }
        if (run.framesRun() == 1 && options.reportStartup) ReportStartup();
        // About 60 frames a second without vsync (vsync stalls under some X servers).
        const auto spent = Clock::now() - now;
        const auto frame = std::chrono::microseconds(16000);
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
    return run.Finish();
}

}  // namespace app
