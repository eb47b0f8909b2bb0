#pragma once
// Moves to another scene behind a coloured curtain: a full-screen overlay fades to the colour
// over duration / 2, the scene loads, and the overlay (kept alive across the load) fades away
// over duration / 2 and is destroyed. The overlay swallows presses while it is up.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SceneTransition : public Component {
public:
    // The curtain colour used unless overrideColor is set.
    static constexpr Color kDefaultFadeColor{0x6D / 255.0f, 0xCA / 255.0f, 0xD8 / 255.0f, 1};

    std::string sceneName;
    float duration = 1;  // seconds, both halves together
    Color fadeColor = kDefaultFadeColor;
    bool overrideColor = false;  // use fadeColor instead of the default colour

    // Starts the transition; logged and ignored when the scene is unknown or one is running.
    void StartTransition();
    // The curtain colour this transition uses.
    Color curtainColor() const { return overrideColor ? fadeColor : kDefaultFadeColor; }
    // True while any transition's curtain is up.
    static bool inProgress();

    SceneTransition() = default;
    SceneTransition(const SceneTransition&) = default;

    void Reflect(Reflector& r) override;
};

// The curtain itself: lives on the overlay object, which survives the scene load.
class SceneFader : public Component {
public:
    // Runs the whole fade-out, load, fade-in on this component's object.
    void Run(std::string sceneName, float duration, Color color);
    // Curtain opacity now, 0..1.
    float alpha() const { return alpha_; }

    SceneFader() = default;
    SceneFader(const SceneFader& o) : Component(o) {}

    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    Routine Fade(std::string sceneName, float duration, Color color);
    void SetAlpha(float a);
    float alpha_ = 0;
};

}  // namespace engine
