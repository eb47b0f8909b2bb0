/*
 * Small components behind the app's buttons and panels: the music switch, show and hide helpers, a
 * rocking animation, a draggable wire end, the back key and the handlers that pass clicks to
 * ABCGameManager. They are mostly independent, and their Reflect methods expose the actions by
 * name. The music switch is the shared part: the stored value, the playing volume and the button's
 * sprite have to agree, and ResetGame brings them back into line after wiping the progress.
 */
#include "game/letters/AppShell.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/BackgroundMusic.h"
#include "engine/ui/FirstRunPrefs.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SceneTransition.h"
#include "game/letters/ParentGate.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/ABCGameManager.h"

namespace game {

namespace {
constexpr const char* kMusicOn = "music_on";

engine::Prefs* Store() {
    return engine::Engine::Current().GetService<engine::Prefs>();
}

// A missing switch reads as on, as the background music and the first-run defaults have it.
int ReadMusicOn() {
    engine::Prefs* p = Store();
    return p ? p->GetInt(kMusicOn, 1) : 1;
}
}  // namespace

// Uses the assigned swapper if there is one, otherwise looks on this object and keeps the result.
engine::SpriteSwapper* ToggleMusic::Swapper() {
    if (!spriteSwaper) spriteSwaper = object().GetComponent<engine::SpriteSwapper>();
    return spriteSwaper.Get();
}

void ToggleMusic::OnStart() {
    if (!Swapper()) {
        engine::Log::Error("ToggleMusic on '" + object().Path() + "': no spriteSwaper");
        return;
    }
    Sync();
}

// The swapped sprite stands for music on. It flips only on a mismatch, so calling it repeatedly is
// harmless; a stored value other than 0 or 1 leaves the sprite as it is.
void ToggleMusic::Sync() {
    engine::SpriteSwapper* swapper = Swapper();
    if (!swapper) return;
    if (ReadMusicOn() == 1 && !swapper->isSwapped()) swapper->Swap();
    if (ReadMusicOn() == 0 && swapper->isSwapped()) swapper->Swap();
}

void ToggleMusic::Toggle() {
    // Without a source the method leaves before touching the store or the sprite, so neither
    // changes while the sound stays the same.
    engine::Object* music = engine::Engine::Current().Find("BackgroundMusic");
    engine::AudioSource* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        engine::Log::Warning("ToggleMusic: no 'BackgroundMusic' object with an AudioSource; music unchanged");
        return;
    }
    // Read once, before the store is written, because both the volume and the new stored value
    // depend on it. Anything other than 1 counts as off and is switched to 1.
    const int old = ReadMusicOn();
    // On means the music's own volume, not full blast.
    auto* kit = music->GetComponent<engine::BackgroundMusic>();
    // Switching off gives 0; switching on gives the BackgroundMusic component's onVolume(), or 1
    // if the object has none.
    source->volume = old == 1 ? 0.0f : kit ? kit->onVolume() : 1.0f;
    if (engine::Prefs* p = Store()) {
        p->SetInt(kMusicOn, old == 1 ? 0 : 1);
        p->Save();
    } else {
        engine::Log::Error("ToggleMusic: no preference store; the music switch is not kept");
    }
    if (engine::SpriteSwapper* swapper = Swapper()) swapper->Swap();
}

void ToggleMusic::Reflect(engine::Reflector& r) {
    r.Field("spriteSwaper", spriteSwaper);
    r.Method("Toggle", &ToggleMusic::Toggle);
    r.Method("Sync", &ToggleMusic::Sync);
}

void Darkroom::Toggle() {
    object().SetActive(!object().activeSelf());
}

void Darkroom::Reflect(engine::Reflector& r) {
    r.Method("Toggle", &Darkroom::Toggle);
}

void WireController::OnStart() {
    spriteShapeController = object().GetComponent<engine::SpriteShapeController>();
}

// While the button or finger is held, point 0 of the wire follows the pointer, wherever the press
// began.
void WireController::OnUpdate() {
    if (!engine::Input::GetMouseButton(0)) return;
    engine::SpriteShapeController* wire = spriteShapeController.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!wire || !camera || wire->spline.GetPointCount() == 0) return;
    engine::Vec3 world = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    // Spline points are relative to the wire's position: a pointer at (5, 3) with the wire at (2,
    // 1) puts the point at (3, 2).
    wire->spline.SetPosition(0, world - wire->transform().position());
}

void WireController::Reflect(engine::Reflector& r) {
    r.Field("spriteShapeController", spriteShapeController);
}

void Wiggle::Play() {
    // A second Play during a rock keeps the old rest angle; otherwise the tilted angle of that
    // moment would become the new rest.
    if (!playing_) rest_ = transform().localRotation;
    StopRoutine("Rock");
    StartRoutine("Rock", Rock());
}

engine::Routine Wiggle::Rock() {
    playing_ = true;
    engine::Clock& clock = engine::Engine::Current().clock();
    const int64_t start = clock.timeUs();
    // The lower limit keeps the division below valid when seconds is zero or negative.
    const float total = std::max(0.01f, seconds);
    for (;;) {
        // t runs from 0 to 1 over the whole rock. The sine goes through two full turns: at t = 1/8
        // it peaks and the tilt is 0.875 * degrees, and at t = 1 the factor (1 - t) brings it to
        // nothing.
        const float t = std::min(1.0f, static_cast<float>(clock.timeUs() - start) / 1e6f / total);
        // Two swings each way, dying out.
        transform().localRotation = rest_ + degrees * (1 - t) * std::sin(t * 4 * 3.14159265f);
        if (t >= 1) break;
        co_await engine::NextFrame();
    }
    transform().localRotation = rest_;
    playing_ = false;
}

// An object hidden in mid-rock goes back to its rest angle, and clearing playing_ lets the next
// Play record that angle afresh.
void Wiggle::OnDisable() {
    if (playing_) transform().localRotation = rest_;
    playing_ = false;
}

void Wiggle::Reflect(engine::Reflector& r) {
    r.Field("degrees", degrees);
    r.Field("seconds", seconds);
    r.Method("Play", &Wiggle::Play);
}

void BackKey::OnUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

// One press does one thing, tried in this order: nothing during a transition, then the top popup,
// then the last active panel, then the back button. The early returns keep a press from also
// reaching what lies underneath.
void BackKey::Back() {
    engine::Engine& engine = engine::Engine::Current();
    if (engine::SceneTransition::inProgress()) return;  // already on the way out
    // The top-most open popup: the last one in drawing order.
    engine::Popup* top = nullptr;
    for (engine::Popup* p : engine.FindObjectsOfType<engine::Popup>())
        if (p->isOpen()) top = p;
    if (top) {
        engine::Transform* back = top->transform().Find("BackButton");
        engine::Button* button = back ? back->object().GetComponent<engine::Button>() : nullptr;
        // The popup's own back button is preferred, so closing by key runs the same handlers as a
        // tap. Without a usable one, a ParentGate is cancelled rather than just closed, and any
        // other popup is closed.
        if (button && button->isActiveAndEnabled())
            button->Press();
        else if (auto* gate = top->object().GetComponent<ParentGate>())
            gate->Cancel();
        else
            top->Close();
        return;
    }
    // Searched from the end, so of several open panels the one listed last closes first.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (engine::Object* panel = it->Get(); panel && panel->activeSelf()) {
            panel->SetActive(false);
            return;
        }
    // An unassigned backButton falls back to the Button on this object.
    engine::Button* button = backButton ? backButton.Get() : object().GetComponent<engine::Button>();
    if (button && button->isActiveAndEnabled()) button->Press();
}

void BackKey::Reflect(engine::Reflector& r) {
    r.Field("backButton", backButton);
    r.Field("panels", panels);
    r.Method("Back", &BackKey::Back);
}

void ShowFor::Show() {
    object().SetActive(true);
    // Showing again restarts the wait, so an earlier timer cannot hide the object too soon.
    StopRoutine("HideLater");
    StartRoutine("HideLater", HideLater());
}

engine::Routine ShowFor::HideLater() {
    co_await engine::WaitSeconds(seconds);
    object().SetActive(false);
}

void ShowFor::Reflect(engine::Reflector& r) {
    r.Field("seconds", seconds);
    r.Method("Show", &ShowFor::Show);
}

void UIEvents::OnCreate() {
    // The first instance keeps the slot; later ones stay alive but are not reachable through it.
    if (!instance) instance = this;
}

// Like the other click handlers below, it does nothing when there is no ABCGameManager.
void UIEvents::NextClickEvent() {
    if (auto* g = ABCGameManager::instance.Get()) g->NextShape();
}

void UIEvents::PreviousClickEvent() {
    if (auto* g = ABCGameManager::instance.Get()) g->PreviousShape();
}

void UIEvents::SpeechClickEvent() {
    if (auto* g = ABCGameManager::instance.Get()) g->Spell();
}

void UIEvents::ResetShapeClickEvent() {
    // There is no star progress panel in this app, so nothing else needs clearing.
    if (auto* g = ABCGameManager::instance.Get()) g->ResetShape();
}

// The order matters: stored progress is wiped first, then the copies in memory, then the first-run
// defaults are written, and only after that do the music and its buttons read the settings again.
void UIEvents::ResetGame() {
    DataManager::ResetGame();
    // The records in memory too, or the grid would show stars until the next start.
    for (auto& [name, catalogue] : ShapesManager::shapesManagers)
        if (ShapesManager* m = catalogue.Get()) {
            // Taken by reference, so the catalogue's own records are reset and not copies.
            for (auto& record : m->shapes) record.Reset();
            m->SetCollectedStars(0);
        }
    engine::Engine& engine = engine::Engine::Current();
    engine::FirstRunPrefs::Apply(engine);
    for (engine::BackgroundMusic* music : engine.FindObjectsOfType<engine::BackgroundMusic>()) music->Refresh();
    // Sync rather than Toggle: the sprite must follow the stored value, not change it.
    for (ToggleMusic* toggle : engine.FindObjectsOfType<ToggleMusic>()) toggle->Sync();
}

void UIEvents::Reflect(engine::Reflector& r) {
    r.Method("NextClickEvent", &UIEvents::NextClickEvent);
    r.Method("PreviousClickEvent", &UIEvents::PreviousClickEvent);
    r.Method("SpeechClickEvent", &UIEvents::SpeechClickEvent);
    r.Method("ResetShapeClickEvent", &UIEvents::ResetShapeClickEvent);
    r.Method("ResetGame", &UIEvents::ResetGame);
}

}  // namespace game
