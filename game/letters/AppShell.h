#pragma once
// Components the scenes share: the music switch, a show/hide panel, the wire that follows the
// finger, and the tracing scene's buttons with the reset of all stored progress.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Button.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/ui/SpriteSwapper.h"

namespace game {

// On the music button. The swapper's swapped state stands for music on.
class ToggleMusic : public engine::Component {
public:
    engine::Ref<engine::SpriteSwapper> spriteSwaper;  // the button's; this object's when unset

    // Flips "music_on", the "BackgroundMusic" volume and the image; nothing without that object.
    void Toggle();
    // Brings the image in line with the stored switch (a missing one reads as on).
    void Sync();

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::SpriteSwapper* Swapper();
};

// Shows its own object when hidden and hides it when shown.
class Darkroom : public engine::Component {
public:
    void Toggle();
    void Reflect(engine::Reflector& r) override;
};

// Point 0 of the wire's spline follows the held pointer.
class WireController : public engine::Component {
public:
    engine::Ref<engine::SpriteShapeController> spriteShapeController;  // this object's, taken at start

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;
};

// A picture that answers a tap: it rocks side to side (`degrees`, over `seconds`) and settles back
// where it was. Its Button calls Play; the AnimatedButton beside it gives the sound.
class Wiggle : public engine::Component {
public:
    float degrees = 14;
    float seconds = 0.6f;
    void Play();
    bool isPlaying() const { return playing_; }
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine Rock();
    bool playing_ = false;
    float rest_ = 0;
};

// Escape (a phone's back button) goes back one screen: it first shuts what is open on top (a
// popup: through its own "BackButton" when it has one, else closed; then the last open panel),
// and only then presses the scene's back button. With nothing to shut and no back button (the
// main menu) it does nothing.
class BackKey : public engine::Component {
public:
    engine::Ref<engine::Button> backButton;           // the scene's "one screen up"; none on the main menu
    std::vector<engine::Ref<engine::Object>> panels;  // shown-and-hidden panels, the later on top

    // What a press of Escape does, also callable from scripts.
    void Back();

    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;
};

// Shows its object for `seconds`, then hides it again (a short confirmation).
class ShowFor : public engine::Component {
public:
    float seconds = 2;
    void Show();
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine HideLater();
};

// The tracing scene's buttons, forwarded to the live tracing controller, and the full reset.
class UIEvents : public engine::Component {
public:
    static inline engine::Ref<UIEvents> instance;  // the first live one; not replaced by later ones

    void NextClickEvent();
    void PreviousClickEvent();
    void SpeechClickEvent();
    void ResetShapeClickEvent();
    // Deletes every stored preference (progress, settings and switches), then puts the switches
    // back as on a first run: music and sounds on, the music at its normal volume and every
    // music button showing "on".
    void ResetGame();

    void OnCreate() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
