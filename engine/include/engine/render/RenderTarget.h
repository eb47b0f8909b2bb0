#pragma once
// Where a DrawList ends up: a window (SDL accelerated renderer) or an offscreen surface (SDL
// software renderer, for headless runs, tests and benchmarks). Both take engine pixels with the
// origin at the bottom-left and convert at the SDL boundary.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {

class DrawList;
class InputState;
class SdlBackend;

class RenderTarget {
public:
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Size of the drawing surface in pixels (for a high-DPI window: drawable pixels).
    int width() const;
    int height() const;

    void Clear(Color color);
    // Replays the list. Textures it names must still be alive.
    void Submit(const DrawList& list);
    // Shows the frame (window) or finishes pending drawing (offscreen).
    virtual void Present();

    // A whole frame at once: the clears and lists added are drawn by DrawFrame, all of them,
    // or (an `area` given, target pixels with y up) only that part, onto the pixels this
    // target kept from the frame it drew before. What comes out is what drawing all of it
    // would give: the part grows where that needs more (a stretched picture it cuts through,
    // a draw that now comes from a new copy), and a target that does not keep its pixels
    // draws all. A window shows only the part drawn. Lists must outlive DrawFrame.
    void BeginFrame(const Rect* area = nullptr);
    void AddClear(Color color);
    void AddList(const DrawList& list);
    // The part drawn, in target pixels with y up (the whole target when all was drawn).
    Rect DrawFrame();

    // What has been drawn, RGBA8, rows from the top of the image down. False on a backend error.
    bool ReadPixels(std::vector<uint8_t>& rgbaTopDown);
    // One pixel, x from the left and y from the bottom (engine convention); for probes.
    Color ReadPixel(int x, int y);
    // Writes what has been drawn as a PNG. False and `error` naming the path on failure.
    bool SavePng(const std::string& path, std::string* error = nullptr);

    // Drawn by SDL's software renderer (offscreen targets, windows without acceleration).
    bool software() const;

    // Number of GPU texture copies this target holds, tinted copies included (drops when
    // textures die or tints go unused).
    size_t cachedTextureCount() const;
    // Bytes held by tinted and by stretched copies, and what each kind may hold at this size
    // (three screens' worth, 4 to 12 MB).
    size_t tintedCopyBytes() const;
    size_t stretchedCopyBytes() const;
    size_t copyBudget() const;

    // Whether a picture decoded from a file lets its CPU pixels go once this target has its
    // copy (they are decoded again on the rare later need). On for windows: a window is the
    // one place that draws. Off for offscreen targets, which are made and dropped for tests
    // and screenshots.
    void SetReleaseUploadedPixels(bool on);

protected:
    explicit RenderTarget(std::unique_ptr<SdlBackend> backend);
    std::unique_ptr<SdlBackend> backend_;
};

// Offscreen RGBA32 surface drawn by SDL's software renderer: bit-identical run to run.
class OffscreenTarget final : public RenderTarget {
public:
    // nullptr and `error` when SDL cannot make the surface or renderer.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error);
    ~OffscreenTarget() override;

private:
    using RenderTarget::RenderTarget;
};

struct WindowOptions {
    std::string title = "Quillary";
    int width = 1280, height = 720;  // window size in screen points
    bool vsync = false;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;  // desktop fullscreen
    bool software = false;    // force SDL's software renderer
};

// What the window's events said beyond input, for the loop that drives it.
struct WindowEvents {
    bool quit = false;     // closed by the user or the system
    bool resized = false;  // the drawable size changed; width() and height() tell the new one
    bool exposed = false;  // the platform lost what the window showed: draw it again
    int handled = 0;       // events taken from the queue this call (zero: nothing happened)
};

// A real window: it draws, and it turns the platform's events into the engine's input.
class WindowTarget final : public RenderTarget {
public:
    // Initialises SDL video if needed. nullptr and `error` on failure; falls back to the
    // software renderer when no accelerated one can be made.
    static std::unique_ptr<WindowTarget> Create(const WindowOptions& options, std::string& error);
    ~WindowTarget() override;

    void Present() override;
    bool fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    void SetTitle(const std::string& title);
    // Drawable pixels per window point (2 on a typical high-DPI screen).
    float pixelScale() const;
    // A window event position (points, origin top-left) in engine screen pixels.
    Vec2 WindowToScreen(float windowX, float windowY) const;
    // SDL's id of the window, to match events to it.
    uint32_t windowId() const;
    // Takes every pending event: mouse and the first finger drive the pointer (mouse events the
    // platform makes from touches are not counted twice), Escape and a phone's back button
    // become KeyCode::Escape, F11 and Alt+Enter toggle fullscreen here.
    WindowEvents PollEvents(InputState& input);
    // Sleeps until an event is pending or `timeoutMs` has passed; true when an event is pending
    // (it stays queued for PollEvents).
    bool WaitForEvent(int timeoutMs);
    // False when the video driver shows nothing (SDL's "dummy" and "offscreen" drivers).
    static bool DriverShowsWindows();
    // The renderer in use ("opengl", "software"...).
    std::string rendererName() const;

private:
    WindowTarget(std::unique_ptr<SdlBackend> backend, void* window);
    void* window_ = nullptr;      // SDL_Window, owned
    int64_t primaryFinger_ = -1;  // the finger that is the pointer while it is down; -1: none
};

}  // namespace engine
