// The window's event pump: the platform's events into the engine's input state.
#include <SDL.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/render/RenderTarget.h"

namespace engine {

namespace {
// The Escape key and the system's back button or key count as one, and both are queued as Escape.
bool IsBackKey(const SDL_Keysym& key) {
    return key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK;
}
}  // namespace

// SDL gives no driver name until its video part is started, which counts as showing no windows.
bool WindowTarget::DriverShowsWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string d = driver;
    return d != "offscreen" && d != "dummy";
}

// Passing no event leaves the one that arrived in the queue for PollEvents. A negative timeout
// becomes 0, a plain check without waiting.
bool WindowTarget::WaitForEvent(int timeoutMs) {
    return SDL_WaitEventTimeout(nullptr, timeoutMs > 0 ? timeoutMs : 0) == 1;
}

// Empties the queue, passing input on in the order it came and returning what the caller must
// react to. The handled count includes events that nothing here acts on.
WindowEvents WindowTarget::PollEvents(InputState& input) {
    WindowEvents out;
    auto* window = static_cast<SDL_Window*>(window_);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        ++out.handled;
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                    ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    out.exposed = true;
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
                break;
            case SDL_KEYDOWN:
                // Holding a key repeats its down event; without this, holding F11 would keep
                // flipping fullscreen.
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F11 ||
                    (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))
                    ToggleFullscreen();
                else if (IsBackKey(ev.key.keysym))
                    input.QueueKey(KeyCode::Escape, true);
                break;
            case SDL_KEYUP:
                if (IsBackKey(ev.key.keysym)) input.QueueKey(KeyCode::Escape, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            // Only the left button reaches the input state, its position converted from window to
            // screen coordinates.
            case SDL_MOUSEBUTTONUP:
                // A touch also arrives as a mouse event SDL makes from it: the finger counts once.
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                    input.QueuePointer(WindowToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                                       ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    input.QueueMove(WindowToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touches SDL makes from the mouse were already counted as the mouse.
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const int64_t finger = static_cast<int64_t>(ev.tfinger.fingerId);
                if (ev.type == SDL_FINGERDOWN) {
                    // The first finger down owns the pointer until it is lifted, and -1 means none
                    // does. If finger 7 is down and 9 joins, 9 is ignored, even after 7 lifts,
                    // until it touches again.
                    if (primaryFinger_ >= 0) break;  // a second finger does not move the pointer
                    primaryFinger_ = finger;
                } else if (finger != primaryFinger_) {
                    break;
                }
                // Finger positions are fractions of the window; the pointer is in window pixels.
                int ww = 0, wh = 0;
                // Asked for at each event, so a resize in between is taken into account. In an 800
                // wide window a finger at 0.25 is at x 200.
                SDL_GetWindowSize(window, &ww, &wh);
                const Vec2 at =
                    WindowToScreen(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                if (ev.type == SDL_FINGERMOTION) {
                    input.QueueMove(at);
                } else {
                    input.QueuePointer(at, ev.type == SDL_FINGERDOWN);
                    // Freed only after the release is queued, so the next finger down can take
                    // over the pointer.
                    if (ev.type == SDL_FINGERUP) primaryFinger_ = -1;
                }
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace engine
