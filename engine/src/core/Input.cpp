/*
 * Turns the pointer and key events queued since the last frame into a state that holds still for a
 * whole frame. BeginFrame takes in the queues, and the Input and Screen functions then read the
 * result from the current engine. An event queued after BeginFrame shows up only at the next one.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"

namespace engine {

void InputState::QueuePointer(const Vec2& pos, bool down) {
    pending_.push_back({pos, down ? 1 : 2});
}
void InputState::QueueMove(const Vec2& pos) {
    pending_.push_back({pos, 0});
}

void InputState::QueueKey(KeyCode key, bool down) {
    (down ? keysQueuedDown_ : keysQueuedUp_) |= Bit(key);
}

void InputState::BeginFrame() {
    // A key counts as pressed only if it wasn't held before, so repeated down events while it is
    // held give one press. Down and up within one frame set both pressed and released and leave
    // the key not held.
    keysPressed_ = keysQueuedDown_ & ~keysHeld_;
    keysReleased_ = keysQueuedUp_ & (keysHeld_ | keysQueuedDown_);
    keysHeld_ = (keysHeld_ | keysQueuedDown_) & ~keysQueuedUp_;
    keysQueuedDown_ = keysQueuedUp_ = 0;
    pressed_ = released_ = false;
    bool wasHeld = held_;
    // Replayed in arrival order: kind 1 is down, 2 is up and 0 only moves the pointer.
    for (auto& p : pending_) {
        pointer_ = p.pos;
        if (p.kind == 1 && !held_) {
            held_ = true;
            pressed_ = true;
        } else if (p.kind == 2 && held_) {
            held_ = false;
            released_ = true;
        }
    }
    pending_.clear();
    // A press and release inside one frame still reads as a tap: pressed and released.
    touchEndedThisFrame_ = released_ || (wasHeld && !held_);
}

// The touch still counts in the frame it ends, so a caller that loops over touches can see it.
int InputState::touchCount() const {
    if (!mobilePlatform) return 0;
    return (held_ || touchEndedThisFrame_) ? 1 : 0;
}

Touch InputState::touch(int) const {
    Touch t;
    t.position = pointer_;
    t.phase = pressed_ ? TouchPhase::Began : (released_ ? TouchPhase::Ended : TouchPhase::Moved);
    return t;
}

bool Input::GetMouseButton(int) {
    return Engine::Current().input().held();
}
bool Input::GetMouseButtonDown(int) {
    return Engine::Current().input().pressedThisFrame();
}
bool Input::GetMouseButtonUp(int) {
    return Engine::Current().input().releasedThisFrame();
}
Vec3 Input::mousePosition() {
    auto p = Engine::Current().input().pointer();
    return {p.x, p.y, 0};
}
int Input::touchCount() {
    return Engine::Current().input().touchCount();
}
Touch Input::GetTouch(int i) {
    return Engine::Current().input().touch(i);
}
bool Input::isMobilePlatform() {
    return Engine::Current().input().mobilePlatform;
}

bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().keyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Engine::Current().input().keyPressedThisFrame(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Engine::Current().input().keyReleasedThisFrame(key);
}

int Screen::width() {
    return Engine::Current().screenWidth();
}
int Screen::height() {
    return Engine::Current().screenHeight();
}

}  // namespace engine
