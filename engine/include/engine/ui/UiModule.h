#pragma once
// The UI kit: first-run settings, background music, animated buttons, sprite swappers,
// popups and scene transitions, on top of the render, audio and prefs modules.
#include <string>

namespace engine {

class Engine;

// Registers FirstRunPrefs, BackgroundMusic, AnimatedButton, SpriteSwapper, Popup,
// PopupOpener, SceneTransition and the transition's fader. Call after the render, audio and
// prefs modules.
void RegisterUiModule(Engine& engine);

// Stored int keys shared by the UI kit and the game's settings screen.
inline constexpr const char* kMusicOnKey = "music_on";  // 1 = music plays, 0 = silent
inline constexpr const char* kSoundOnKey = "sound_on";  // 1 = effects play, 0 = silent

// The kit mutes every effect clip ("sfx/...", whichever source plays it) while "sound_on" is
// 0; this adds another stored int key that mutes them while it holds `mutedValue`.
void AddEffectsMuteKey(Engine& engine, const std::string& key, int mutedValue);

}  // namespace engine
