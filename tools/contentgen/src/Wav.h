#pragma once
// Reading the pipeline's WAV files back: length and level, to prove a clip is really there.
#include <string>
#include <vector>

namespace contentgen {

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
    double rmsDb = -200;         // dBFS over the whole clip
    double peakDb = -200;        // dBFS
    std::vector<float> samples;  // mono mix, -1..1
};

// 16-bit PCM WAV only. Throws ContentError naming the file when it is not one.
WavInfo ReadWav(const std::string& path);

}  // namespace contentgen
