/*
 * Reads a whole WAV file into memory, walks its RIFF chunks for the format and the sample data,
 * then mixes the channels to mono and measures length, RMS and peak on that mix. Bit depth,
 * channel count and rate are checked after the walk, so the two chunks may come in either order.
 */
#include "Wav.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Errors.h"

namespace contentgen {

namespace {

uint32_t U32(const unsigned char* p) {
    // The top byte is widened first, since as an int its shift could reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

WavInfo ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "", "cannot be read");
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        Fail(path, "", "not a WAV file");
    WavInfo info;
    int bits = 0;
    size_t pos = 12;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    while (pos + 8 <= d.size()) {
        const uint32_t size = U32(&d[pos + 4]);
        const unsigned char* body = &d[pos + 8];
        // A chunk claiming more bytes than remain ends the walk, so reads through body stay inside
        // d.
        if (pos + 8 + size > d.size()) break;
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && size >= 16) {
            if (U16(body) != 1 && U16(body) != 0xFFFE) Fail(path, "", "not PCM");
            info.channels = U16(body + 2);
            info.sampleRate = int(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(&d[pos], "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Odd-sized chunks carry a pad byte that size leaves out: size 5 advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (!data || bits != 16 || info.channels < 1 || info.sampleRate <= 0) Fail(path, "", "not 16-bit PCM audio");
    const size_t frames = dataSize / (2 * size_t(info.channels));
    info.samples.resize(frames);
    double sum = 0, peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        float v = 0;
        for (int c = 0; c < info.channels; ++c) v += int16_t(U16(data + (i * info.channels + c) * 2)) / 32768.f;
        v /= float(info.channels);
        info.samples[i] = v;
        sum += double(v) * v;
        peak = std::max(peak, double(std::abs(v)));
    }
    info.seconds = double(frames) / info.sampleRate;
    // A mean square takes the factor 10 where an amplitude takes 20, so a constant 0.5 gives about
    // -6 dB for both. Silence keeps the -200 defaults, because log10(0) is not finite.
    if (frames > 0 && sum > 0) info.rmsDb = 10 * std::log10(sum / frames);
    if (peak > 0) info.peakDb = 20 * std::log10(peak);
    return info;
}

}  // namespace contentgen
