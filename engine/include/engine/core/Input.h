#pragma once
// Pointer and key input. Screen coordinates are pixels with the origin at the bottom-left corner
// and y up. The game window feeds it from its events, the headless runner from a script.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game reads. Escape is also a phone's back button: both mean "leave this screen".
enum class KeyCode { Escape };

class InputState {
public:
    // Queued from outside the frame; applied when the next frame begins.
    void QueuePointer(const Vec2& screenPos, bool down);
    void QueueMove(const Vec2& screenPos);
    void QueueKey(KeyCode key, bool down);
    void BeginFrame();

    bool keyHeld(KeyCode key) const { return (keysHeld_ & Bit(key)) != 0; }
    bool keyPressedThisFrame(KeyCode key) const { return (keysPressed_ & Bit(key)) != 0; }
    bool keyReleasedThisFrame(KeyCode key) const { return (keysReleased_ & Bit(key)) != 0; }

    bool held() const { return held_; }
    bool pressedThisFrame() const { return pressed_; }
    bool releasedThisFrame() const { return released_; }
    Vec2 pointer() const { return pointer_; }

    // Mobile builds see the pointer as one touch; desktop builds see no touches.
    bool mobilePlatform = false;
    int touchCount() const;
    Touch touch(int i) const;

private:
    struct Pending {
        Vec2 pos;
        int kind;  // 0 move, 1 down, 2 up
    };
    static unsigned Bit(KeyCode key) { return 1u << static_cast<unsigned>(key); }
    std::vector<Pending> pending_;
    // Keys as bit sets: a press and release inside one frame still reads as pressed and released.
    unsigned keysQueuedDown_ = 0, keysQueuedUp_ = 0;
    unsigned keysHeld_ = 0, keysPressed_ = 0, keysReleased_ = 0;
    bool held_ = false, pressed_ = false, released_ = false;
    Vec2 pointer_{0, 0};
    bool touchEndedThisFrame_ = false;
};

// Static view of the current engine's input, for game code.
struct Input {
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool isMobilePlatform();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
};

// Static view of the current screen (window or headless surface) size in pixels.
struct Screen {
    static int width();
    static int height();
};

}  // namespace engine

namespace engine {
// Set by the render module: how a world point maps to the screen (scripted input in world units).
struct PointerMapping {
    std::function<Vec2(const Vec3&)> worldToScreen;
};
// Set by the render module: saves a PNG of the current scene; false (and a log line) on failure.
struct ScreenshotService {
    std::function<bool(const std::string& path)> save;
};
}  // namespace engine
