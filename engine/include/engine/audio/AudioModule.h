#pragma once
// Plugs audio into an engine: the AudioMixer service (on the engine clock), the AudioSource
// component, the clip loader ("<root>/sounds/<name>.wav" or ".ogg") and the per-frame audio
// system. The dump gets a "sounds" section: every sound started, in order.
#include "engine/audio/AudioMixer.h"

namespace engine {

class Engine;

// Call once per engine, before scenes load. The engine owns everything it creates.
void RegisterAudioModule(Engine& engine, AudioMixerOptions options = {});

// The engine's mixer (nullptr when the module is not registered).
AudioMixer* GetAudioMixer(Engine& engine);

}  // namespace engine
