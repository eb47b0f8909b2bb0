#pragma once
// Spoken clips and the music ship as Ogg Vorbis: they are most of the content's size. A spoken
// clip decodes in about a millisecond, while its scene loads; the music is never decoded whole
// (the mixer streams it while it plays). Effects stay WAV: a tap's sound must not wait on a
// decoder. The music is encoded at a low quality: it is a soft background tune with nothing above
// a few kHz, and the mixer decodes it all the time it plays, so its bitrate is CPU on a still menu.
#include <string>

#include "Wav.h"

namespace contentgen {

// Whether the clip `name` ("words/baa-duck", "sfx/correct") ships compressed.
bool ShipsCompressed(const std::string& name);
// ".ogg" or ".wav", as the clip ships.
std::string ClipExtension(const std::string& name);
// The Vorbis quality the compressed clip `name` is encoded at: -1 for music, 3 for speech.
int OggQuality(const std::string& name);
// Encodes the WAV `wavPath` into `oggPath` with sox (Vorbis at `quality`). Throws ContentError
// naming `what` on failure.
void EncodeOgg(const std::string& sox, const std::string& wavPath, const std::string& oggPath, const std::string& what,
               int quality = 3);
// A shipped clip read back (an Ogg file is decoded with sox into `scratchWav` first, which is
// removed again).
WavInfo ReadClip(const std::string& sox, const std::string& path, const std::string& scratchWav);

}  // namespace contentgen
