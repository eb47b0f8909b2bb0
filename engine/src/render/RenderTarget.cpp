/*
 * Passes drawing, frame and cache calls on to an SDL backend, and turns the backend's top-down
 * pixel rows into the engine's bottom-up coordinates and back. An offscreen target draws with
 * SDL's software renderer into a surface in memory, while a window target picks a renderer with
 * fallbacks and shows the result on screen. Both share the base class's drawing and pixel reading.
 * Factories return null and fill an error string on failure, so a target that exists has a
 * renderer.
 */
#include "engine/render/RenderTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "SdlBackend.h"
#include "engine/core/Log.h"

namespace engine {

// The backend must not be null, since the other methods dereference it without a check.
RenderTarget::RenderTarget(std::unique_ptr<SdlBackend> backend) : backend_(std::move(backend)) {}
RenderTarget::~RenderTarget() = default;

int RenderTarget::width() const {
    return backend_->width();
}
int RenderTarget::height() const {
    return backend_->height();
}
void RenderTarget::Clear(Color color) {
    backend_->Clear(color);
}
void RenderTarget::Submit(const DrawList& list) {
    backend_->Submit(list);
}
void RenderTarget::Present() {
    // There is no screen to update here, so the area taken from the backend is dropped. The flush
    // makes SDL carry out its queued commands, so the pixels are really drawn.
    SDL_Rect unused;
    backend_->TakeShownArea(unused);
    SDL_RenderFlush(backend_->renderer());
    backend_->Sweep();
}
void RenderTarget::BeginFrame(const Rect* area) {
    if (!area) return backend_->BeginFrame(nullptr);
    // Whole pixels around the area, top-down.
    const int h = height();
    // Left and bottom edges round down, right and top edges round up, so partly covered pixels are
    // included. With h = 600, an area of x 3.5 to 7.1 and y 10.2 to 20.7 gives x0 = 3, x1 = 8, y0
    // = 600 - 21 = 579, y1 = 600 - 10 = 590, a rectangle 5 wide and 11 high.
    const int x0 = static_cast<int>(std::floor(area->xMin())), x1 = static_cast<int>(std::ceil(area->xMax()));
    const int y0 = h - static_cast<int>(std::ceil(area->yMax())), y1 = h - static_cast<int>(std::floor(area->yMin()));
    // An inverted area becomes an empty rectangle instead of one with a negative size.
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    backend_->BeginFrame(&r);
}
void RenderTarget::AddClear(Color color) {
    backend_->PlanClear(color);
}
void RenderTarget::AddList(const DrawList& list) {
    backend_->PlanList(list);
}
Rect RenderTarget::DrawFrame() {
    bool partial = false;
    const SDL_Rect drawn = backend_->DrawFrame(partial);
    // Flips back to a bottom-left origin: with height 600, a drawn rectangle at y = 579 that is 11
    // high gets the lower edge 600 - 579 - 11 = 10.
    return Rect(static_cast<float>(drawn.x), static_cast<float>(height() - drawn.y - drawn.h),
                static_cast<float>(drawn.w), static_cast<float>(drawn.h));
}
bool RenderTarget::software() const {
    return backend_->software();
}
size_t RenderTarget::cachedTextureCount() const {
    return backend_->cacheSize() + backend_->tintedCacheSize();
}

size_t RenderTarget::tintedCopyBytes() const {
    return backend_->tintedBytes();
}
size_t RenderTarget::stretchedCopyBytes() const {
    return backend_->scaledBytes();
}
size_t RenderTarget::copyBudget() const {
    return backend_->copyBudget();
}
void RenderTarget::SetReleaseUploadedPixels(bool on) {
    backend_->SetReleaseUploadedPixels(on);
}

bool RenderTarget::ReadPixels(std::vector<uint8_t>& rgba) {
    return backend_->ReadPixels(rgba);
}

// Takes y counted from the bottom, so y = 0 in a target 600 high reads row 599. A point outside
// the target and a failed read both give Color::Clear(), so the caller can't tell them apart from
// a pixel of that colour.
Color RenderTarget::ReadPixel(int x, int y) {
    int w = width(), h = height();
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, h - 1 - y, 1, 1};
    if (SDL_RenderReadPixels(backend_->renderer(), &r, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return Color::Clear();
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

namespace {
// Encodes into memory: SDL_image does not report a write that fails when the file is closed
// (a full disk), so the bytes are written, flushed and closed here, where every step is checked.
bool EncodePng(SDL_Surface* s, std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->hidden.unknown.data1 = &out;
    // The stream only appends to the vector: its size is reported as unknown, reads give nothing,
    // and a seek moves nothing and answers with the current end.
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        // SDL expects the number of objects written, not bytes, hence count and not size * count.
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The final 1 makes SDL_image close the stream, which frees it through the close callback
    // above, so it must not be freed again here.
    return IMG_SavePNG_RW(s, rw, 1) == 0;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The flush stands before "&& ok" so that it runs even after a short write.
    ok = std::fflush(f) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    // The file is closed whatever happened before, but a close error is reported only if nothing
    // failed earlier, which keeps the first reason.
    if (std::fclose(f) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}
}  // namespace

// Works in three stages: read the pixels, encode them in memory, then write the file. The path is
// not touched until encoding has succeeded, so a failure in the first two stages leaves an
// existing file as it was.
bool RenderTarget::SavePng(const std::string& path, std::string* error) {
    std::vector<uint8_t> px;
    auto fail = [&](const std::string& why) {
        std::string msg = "cannot write screenshot '" + path + "': " + why;
        Log::Error("Render: " + msg);
        if (error) *error = msg;
        return false;
    };
    if (!ReadPixels(px)) return fail(SDL_GetError());
    int w = width(), h = height();
    // The surface borrows px and does not copy it, so px must stay alive and unresized until the
    // surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return fail(SDL_GetError());
    std::vector<uint8_t> png;
    const bool encoded = EncodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) return fail(IMG_GetError());
    std::string why;
    if (!WriteFile(path, png, why)) {
        // No truncated picture is left behind; a device or other special file is never removed.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return fail(why);
    }
    return true;
}

// ---- offscreen ----

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen target needs a positive size, got " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(std::make_unique<SdlBackend>(r, surface)));
}

OffscreenTarget::~OffscreenTarget() = default;

// ---- window ----

WindowTarget::WindowTarget(std::unique_ptr<SdlBackend> backend, void* window)
    : RenderTarget(std::move(backend)), window_(window) {}

// The backend belongs to the base class, whose members are destroyed only after this body has run,
// so it has to be reset by hand to go first.
WindowTarget::~WindowTarget() {
    backend_.reset();  // the renderer goes before its window
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

std::unique_ptr<WindowTarget> WindowTarget::Create(const WindowOptions& o, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const auto accelerated = [&] {
        return SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    };
    const auto software = [&] {
        // Draw straight into the window's shared-memory image: by default SDL would put a GL
        // renderer under the software one, loading the whole GL driver (90 ms) for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    };
    SDL_Renderer* r = nullptr;
    // By default the accelerated renderer is tried first, then software. With o.software set the
    // order is reversed, and the error reported at the end comes from the last attempt.
    if (!o.software) {
        r = accelerated();
        if (!r) Log::Warning(std::string("Render: no accelerated renderer (") + SDL_GetError() + "), using software");
    }
    if (!r) r = software();
    // A video driver without a window image of its own (some Wayland builds) needs GL after all.
    if (!r && o.software) r = accelerated();
    if (!r) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        // The error text is copied before this call, which could itself change SDL's last error.
        SDL_DestroyWindow(w);
        return nullptr;
    }
    // From here on the target owns the window and destroys it in its destructor.
    auto target = std::unique_ptr<WindowTarget>(new WindowTarget(std::make_unique<SdlBackend>(r, nullptr), w));
    target->SetReleaseUploadedPixels(true);
    return target;
}

void WindowTarget::Present() {
    SDL_Rect area;
    if (backend_->software() && backend_->TakeShownArea(area)) {
        // Only the part drawn goes to the screen: the software renderer draws straight into
        // the window's image, which keeps the rest.
        SDL_RenderFlush(backend_->renderer());
        // An empty area sends nothing to the screen. If the partial update fails, the whole
        // picture is presented instead.
        if (!SDL_RectEmpty(&area) && SDL_UpdateWindowSurfaceRects(static_cast<SDL_Window*>(window_), &area, 1) != 0)
            SDL_RenderPresent(backend_->renderer());
    } else {
        SDL_RenderPresent(backend_->renderer());
    }
    backend_->Sweep();
}

bool WindowTarget::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test is true
    // for both modes.
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowTarget::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Render: cannot change fullscreen: ") + SDL_GetError());
}

void WindowTarget::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

// Drawn pixels per window unit: 1600 pixels across a window 800 wide give 2. A window of zero
// width gives 1, which avoids dividing by zero.
float WindowTarget::pixelScale() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    return ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
}

// Scales window units to pixels and flips y, using the horizontal scale for both axes. At scale 2
// and height 1200, windowY = 100 becomes 1200 - 200 = 1000.
Vec2 WindowTarget::WindowToScreen(float windowX, float windowY) const {
    float s = pixelScale();
    return {windowX * s, static_cast<float>(height()) - windowY * s};
}

uint32_t WindowTarget::windowId() const {
    return SDL_GetWindowID(static_cast<SDL_Window*>(window_));
}

std::string WindowTarget::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(backend_->renderer(), &info) != 0) return "unknown";
    return info.name;
}

}  // namespace engine
