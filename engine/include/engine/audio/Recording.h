#pragma once
// A recorded take of the microphone: 16-bit mono samples, tidied the way built-in speech is
// (silence trimmed at both ends, one loudness) and written as a WAV file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Take {
    int frequency = 44100;
    std::vector<int16_t> samples;  // mono
    double seconds() const { return frequency > 0 ? double(samples.size()) / frequency : 0; }
};

struct TakeLevels {
    double silenceDb = -48;                      // below this (dBFS, over 10 ms) counts as silence
    double keepBefore = 0.03, keepAfter = 0.06;  // seconds of breath kept around the sound
    double rmsDb = -20;                          // the loudness of every spoken clip
    double peakDb = -1;
    double shortest = 0.15;  // seconds of sound below which nothing was said
};

// Trims leading and trailing silence and levels the rest. False (the take unchanged) when less
// than `shortest` seconds are heard.
bool TidyTake(Take& take, const TakeLevels& levels = {});

// A 16-bit mono PCM WAV file of the take.
std::string EncodeWav(const Take& take);
// Writes it through a temporary file, so a crash never leaves half a clip; false and `error`.
bool WriteWavFile(const std::string& path, const Take& take, std::string& error);

}  // namespace engine
