/*
 * Fades the screen to a colour, loads a scene behind it and fades back. StartTransition checks the
 * scene name, clones the curtain template and hands over to SceneFader::Run, whose Fade routine
 * does the rest over many frames. gActiveFader links the two classes: it is set in Run and cleared
 * in OnDestroy, and while it is set inProgress() is true and further transitions are refused.
 */
#include "engine/ui/SceneTransition.h"

#include <algorithm>
#include <cmath>

#include "UiTemplates.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
constexpr const char* kCurtainTemplate = "UI.SceneTransition";
// Sorted above every other overlay canvas; the curtain catches presses while it is up.
constexpr const char* kCurtainJson = R"({"name": "TransitionCurtain", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "renderMode": "ScreenOverlay", "sortingOrder": 32767},
    {"type": "SceneFader"}],
  "children": [{"name": "Curtain", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": "#00000000", "raycastTarget": true}]}]})";

// Set for the whole life of a running curtain, so at most one transition runs at a time.
Ref<SceneFader> gActiveFader;

// Seconds to whole microseconds, rounded: 0.5 gives 500000. Negative input gives 0.
int64_t ToUs(float seconds) {
    return std::max<int64_t>(0, std::llround(static_cast<double>(seconds) * 1e6));
}
}  // namespace

bool SceneTransition::inProgress() {
    return static_cast<bool>(gActiveFader);
}

void SceneTransition::StartTransition() {
    Engine& engine = Engine::Current();
    const std::string where = "SceneTransition on '" + object().Path() + "'";
    if (inProgress()) {
        Log::Warning(where + ": a transition is already running; '" + sceneName + "' not started");
        return;
    }
    if (sceneName.empty() || !engine.HasScene(sceneName)) {
        Log::Error(where + ": sceneName '" + sceneName + "' names no scene");
        return;
    }
    Object* tpl = UiTemplate(engine, kCurtainTemplate, kCurtainJson);
    if (!tpl) return;
    Object* overlay = engine.Instantiate(*tpl);
    // The curtain has to survive the load it triggers, since the second half of the fade plays in
    // the new scene.
    engine.DontDestroyOnLoad(overlay);
    overlay->GetComponent<SceneFader>()->Run(sceneName, duration, curtainColor());
}

void SceneTransition::Reflect(Reflector& r) {
    r.Field("sceneName", sceneName);
    r.Field("duration", duration);
    r.Field("fadeColor", fadeColor);
    r.Field("overrideColor", overrideColor);
    r.Method("StartTransition", &SceneTransition::StartTransition);
}

// ---- SceneFader ----

void SceneFader::Run(std::string sceneName, float duration, Color color) {
    // Claimed before the routine starts, so a second StartTransition in the same frame is already
    // refused.
    gActiveFader = this;
    StartRoutine("Fade", Fade(std::move(sceneName), duration, color));
}

void SceneFader::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
    for (Image* image : object().GetComponentsInChildren<Image>(true)) image->color.a = alpha_;
}

Routine SceneFader::Fade(std::string sceneName, float duration, Color color) {
    // Takes only the colour's red, green and blue; alpha starts at 0 and belongs to SetAlpha from
    // here on.
    for (Image* image : object().GetComponentsInChildren<Image>(true)) image->color = {color.r, color.g, color.b, 0};
    Engine& engine = Engine::Current();
    const int64_t half = ToUs(duration / 2);
    for (int phase = 0; phase < 2; ++phase) {
        // Each phase takes its own start time, so the frame spent loading does not eat into the
        // fade back.
        const int64_t start = engine.clock().timeUs();
        for (;;) {
            const int64_t elapsed = engine.clock().timeUs() - start;
            // With duration 1, half is 500000 us; 250000 us into either phase t is 0.5 and so is
            // the alpha. A zero duration makes t 1 at once, so each phase takes a single step.
            const float t = half > 0 ? std::min(1.0f, static_cast<float>(elapsed) / half) : 1.0f;
            SetAlpha(phase == 0 ? t : 1 - t);
            if (t >= 1) break;
            co_await NextFrame();
        }
        if (phase == 0) {
            engine.LoadScene(sceneName);
            co_await NextFrame();  // the load happens at the end of this frame
        }
    }
    engine.Destroy(&object());
}

void SceneFader::OnDestroy() {
    // Only the fader that holds the slot may free it.
    if (gActiveFader.Get() == this) gActiveFader.Reset();
}

void SceneFader::Reflect(Reflector& r) {
    r.Field("alpha", alpha_);
}

}  // namespace engine
