#pragma once
// Plugs audio into an engine: the AudioMixer service (on the engine clock), the AudioSource
// component, the clip loader ("<root>/sounds/<name>.wav" or ".ogg") and the per-frame audio
// system. The dump gets a "sounds" section: every sound started, in order. Also the user's own
// clips that replace built-in ones (UserClips) and the microphone (AudioRecorder, polled once a
// frame).
//
// A clip's folder says what it is: "sfx/..." are effects (silenced by the mixer's effects
// switch), "music/..." is streamed from its file while it plays; anything else is decoded
// whole. Every clip the live scenes name is decoded while a scene loads and kept until the next
// load; other clips are kept after their first play within AudioMixerOptions::clipCacheBytes.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/UserClips.h"

namespace engine {

class Engine;

// Call once per engine, before scenes load. The engine owns everything it creates.
void RegisterAudioModule(Engine& engine, AudioMixerOptions options = {});

// At the end of a thread of the app's own that loaded scenes (and so decoded clips): frees what
// the audio library keeps for each thread (its error text), which a thread it did not start
// would leave behind.
void ReleaseThreadAudioState();

// What a clip named `name` is, by its folder.
ClipKind ClipKindOf(const std::string& name);

// The engine's mixer, user clips and recorder (nullptr when the module is not registered).
AudioMixer* GetAudioMixer(Engine& engine);
UserClips* GetUserClips(Engine& engine);
AudioRecorder* GetAudioRecorder(Engine& engine);

}  // namespace engine
