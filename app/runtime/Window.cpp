// The window driver of a run: the window's events in, engine frames on the real clock, each
// frame drawn and shown.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/AudioModule.h"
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
#if defined(__GLIBC__)
    // Pictures are large, short-lived blocks: a fixed threshold gives each one its own mapping,
    // returned when it is freed, where glibc's sliding threshold would move them into the heap
    // and leave it fragmented after every letter.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    Run run(options);
    if (int code = run.Prepare(); code >= 0) return code;

    // The scene loads on a second thread while SDL starts its video and opens the window (the
    // display connection alone takes 15-50 ms). Nothing else touches the engine until the
    // loader is joined, and opening the window touches nothing of the engine's.
    bool loaded = false;
    std::thread loader([&] {
        loaded = run.LoadFirstScene();
        engine::ReleaseThreadAudioState();
    });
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

    // Every tick runs the engine (so timers and animations keep their rate), but a frame goes to
    // the screen only when it differs from the one shown. While the screen is still the loop
    // sleeps until the next tick or the next event, and an event is answered at once.
    using Clock = std::chrono::steady_clock;
    const auto tick = std::chrono::microseconds(16000);
    // Once the screen has been still for half a second the ticks slow down, and slower again after
    // two more seconds: a decoration's next wiggle then starts up to one slow tick late, and input
    // still wakes the loop at once. Each still tick costs a frame's update and comparison.
    const auto stillTick = std::chrono::milliseconds(50);
    const auto sleepyTick = std::chrono::milliseconds(200);
    constexpr int kStillTicks = 30;
    constexpr int kSleepyTicks = kStillTicks + 40;
    auto last = Clock::now();
    bool force = true;
    int stillFor = 0;
    for (;;) {
        const engine::WindowEvents events = window->PollEvents(engine.input());
        if (events.quit) break;
        if (events.resized || events.exposed) force = true;
        engine.SetScreenSize(window->width(), window->height());
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a debugger) must not turn into one giant step.
        if (!run.Step(std::min(dt, 0.1), dt)) break;
        const bool drew = engine::RenderSceneIfChanged(engine, *window, force);
        if (drew) window->Present();
        force = false;
        stillFor = drew ? 0 : stillFor + 1;
        if (run.framesRun() == 1 && options.reportStartup) ReportStartup();
        // About 60 ticks a second without vsync (vsync stalls under some X servers).
        const auto wait = stillFor >= kSleepyTicks  ? std::chrono::duration_cast<Clock::duration>(sleepyTick)
                          : stillFor >= kStillTicks ? std::chrono::duration_cast<Clock::duration>(stillTick)
                                                    : std::chrono::duration_cast<Clock::duration>(tick);
        const auto due = now + wait;
        // While frames change the tick's rate holds; on a still screen input is answered at once.
        if (drew) {
            std::this_thread::sleep_until(due);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (left > 0) window->WaitForEvent(static_cast<int>(left));
    }
    return run.Finish();
}

}  // namespace app
