// The window's event pump, fed real SDL events through the dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Input.h"
#include "engine/render/RenderTarget.h"

namespace {

using namespace engine;

// Tests push events onto SDL's own queue and then call Frame(), so a step's input has no effect
// until that call. The trailing underscore keeps the fixture's name apart from
// engine::WindowEvents, which Frame() returns.
class WindowEvents_ : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the window is created, since SDL picks its video driver when video
        // starts. The final 0 leaves a driver already named in the environment in place.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        WindowOptions o;
        o.width = 200;
        o.height = 100;
        o.software = true;
        std::string error;
        window = WindowTarget::Create(o, error);
        ASSERT_TRUE(window) << error;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
    }
    // SDL gives finger positions as fractions of the window, measured from the top-left. In this
    // 200x100 window (0.5, 0.25) is pixel (100, 25), which the engine reports as (100, 75). The
    // default device id only has to differ from SDL_MOUSE_TOUCHID.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = window->windowId();
        SDL_PushEvent(&e);
    }
    // The mouse events SDL makes from a touch.
    void TouchMouse(Uint32 type, int x, int y) {
        // SDL_Event is a union, so only the member that matches the type may be filled in.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = SDL_TOUCH_MOUSEID;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = SDL_TOUCH_MOUSEID;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void Key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    // Polling comes first so that the events pushed since the last call show up in the this-frame
    // flags once BeginFrame() has run.
    engine::WindowEvents Frame() {
        auto ev = window->PollEvents(input);
        input.BeginFrame();
        return ev;
    }
    std::unique_ptr<WindowTarget> window;
    InputState input;
};

TEST_F(WindowEvents_, FirstFingerIsThePointerAndTouchMiceCountOnce) {
    struct Step {
        const char* what;
        bool pressed, held, released;
        Vec2 pointer;
    };
    // Each flag adds 0 or 1 per checked frame, so a touch also counted through its mouse copy in a
    // later frame would raise these sums.
    int presses = 0, releases = 0;
    auto check = [&](const Step& s) {
        Frame();
        presses += input.pressedThisFrame();
        releases += input.releasedThisFrame();
        EXPECT_EQ(input.pressedThisFrame(), s.pressed) << s.what;
        EXPECT_EQ(input.held(), s.held) << s.what;
        EXPECT_EQ(input.releasedThisFrame(), s.released) << s.what;
        EXPECT_EQ(input.pointer(), s.pointer) << s.what;
    };
    // Window pixels from the top-left; the engine's screen is from the bottom-left.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    TouchMouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // elsewhere, so taking it would show
    check({"down", true, true, false, {100, 75}});
    Finger(SDL_FINGERMOTION, 1, 0.75f, 0.5f);
    TouchMouse(SDL_MOUSEMOTION, 2, 2);
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);  // a second finger neither presses nor moves
    Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    check({"move", false, true, false, {150, 50}});
    Finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    check({"second finger up", false, true, false, {150, 50}});
    // The lift carries a position of its own: y 1.0 is the bottom edge, so the pointer ends at
    // engine y 0 rather than staying at 50.
    Finger(SDL_FINGERUP, 1, 0.75f, 1.0f);
    TouchMouse(SDL_MOUSEBUTTONUP, 3, 3);
    check({"up", false, false, true, {150, 0}});
    // Touches SDL makes from the mouse are not a second pointer.
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    check({"mouse-made touch", false, false, false, {150, 0}});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // After the first finger lifts, the next finger down is the pointer.
    Finger(SDL_FINGERDOWN, 4, 0.0f, 0.0f);
    // Finger 3 was never lifted, so this also shows that an ignored touch does not hold the
    // pointer role.
    check({"next finger", true, true, false, {0, 100}});
}

TEST_F(WindowEvents_, EscapeAndBackAreOneKeyAndQuitIsReported) {
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(SDL_KEYDOWN, sym);
        Frame();
        EXPECT_TRUE(input.keyPressedThisFrame(KeyCode::Escape)) << sym;
        // With no new event the press flag drops after one frame while the key stays held.
        Frame();
        EXPECT_FALSE(input.keyPressedThisFrame(KeyCode::Escape)) << sym;
        EXPECT_TRUE(input.keyHeld(KeyCode::Escape)) << sym;
        Key(SDL_KEYUP, sym);
        Frame();
        EXPECT_TRUE(input.keyReleasedThisFrame(KeyCode::Escape)) << sym;
        EXPECT_FALSE(input.keyHeld(KeyCode::Escape)) << sym;
    }
    EXPECT_FALSE(Frame().quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Earlier frames drained the queue, so the quit event is the only one counted in handled.
    auto ev = Frame();
    EXPECT_TRUE(ev.quit);
    EXPECT_EQ(ev.handled, 1);
}

}  // namespace
