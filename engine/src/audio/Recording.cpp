/*
 * Turns a raw take into a clean clip and stores it as a WAV file. TidyTake cuts the silence at
 * both ends, brings the rest to a target loudness and fades the edges. EncodeWav builds the whole
 * file in memory, and WriteWavFile puts it on disk through a temporary file, so a failed write
 * leaves an earlier recording as it was.
 */
#include "engine/audio/Recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// Takes a level where 1 is full scale: 1 gives 0 dB, 0.5 about -6. Silence gets -200, since its
// logarithm would be minus infinity.
double Db(double linear) {
    return linear > 0 ? 20 * std::log10(linear) : -200;
}

// Lowest byte first, as WAV wants: 0x1234 in 2 bytes becomes 34 12.
void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool TidyTake(Take& take, const TakeLevels& l) {
    // 220 samples at 22050 Hz; at least 1, or the loop below would never advance.
    const size_t window = std::max<size_t>(1, size_t(take.frequency / 100));
    const size_t n = take.samples.size();
    // First and last 10 ms window whose RMS is above the silence level.
    size_t first = n, last = 0;
    for (size_t start = 0; start < n; start += window) {
        const size_t end = std::min(n, start + window);
        double sum = 0;
        for (size_t i = start; i < end; ++i) sum += double(take.samples[i]) * take.samples[i];
        // The last window may be short, so the mean uses its real length.
        if (Db(std::sqrt(sum / double(end - start)) / 32768.0) < l.silenceDb) continue;
        first = std::min(first, start);
        last = end;
    }
    // If no window was loud enough, or the take is empty, first is still n and last 0, so this
    // returns false with the take unchanged.
    if (first >= last || double(last - first) / take.frequency < l.shortest) return false;
    // The inner min keeps the unsigned subtraction from wrapping: with first at 100 and 1102
    // samples to keep, it takes off 100 and starts at 0.
    const size_t from = first - std::min(first, size_t(l.keepBefore * take.frequency));
    const size_t to = std::min(n, last + size_t(l.keepAfter * take.frequency));
    std::vector<int16_t> kept(take.samples.begin() + long(from), take.samples.begin() + long(to));

    double sum = 0, peak = 0;
    for (int16_t s : kept) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(double(s)));
    }
    const double rms = Db(std::sqrt(sum / double(kept.size())) / 32768.0), peakDb = Db(peak / 32768.0);
    double gainDb = l.rmsDb - rms;
    // The peak limit wins over the loudness target. With a target of -20 and a measured RMS of -35
    // the gain is 15 dB; a peak at -10 would reach 5, so a limit of -1 cuts the gain to 9.
    if (peakDb + gainDb > l.peakDb) gainDb = l.peakDb - peakDb;
    const double gain = std::pow(10.0, gainDb / 20);
    // Short fades, so the cut never clicks.
    const size_t fadeIn = size_t(0.005 * take.frequency), fadeOut = size_t(0.02 * take.frequency);
    for (size_t i = 0; i < kept.size(); ++i) {
        double g = gain;
        // At 22050 Hz the fade in is 110 samples: sample 0 gets 0, sample 55 half the gain. The
        // fade out brings the very last sample to 0. A fade of length 0 never passes its test, so
        // nothing is divided by zero.
        if (i < fadeIn) g *= double(i) / double(fadeIn);
        if (kept.size() - i <= fadeOut) g *= double(kept.size() - i - 1) / double(fadeOut);
        kept[i] = int16_t(std::clamp(std::lround(kept[i] * g), -32768L, 32767L));
    }
    take.samples = std::move(kept);
    return true;
}

std::string EncodeWav(const Take& take) {
    const uint32_t data = uint32_t(take.samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
    PutLe(out, 36 + data, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, uint32_t(take.frequency), 4);
    PutLe(out, uint32_t(take.frequency * 2), 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, data, 4);
    for (int16_t s : take.samples) PutLe(out, uint16_t(s), 2);
    return out;
}

bool WriteWavFile(const std::string& path, const Take& take, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The enclosing block closes the stream before the rename, which some systems refuse for
        // an open file.
        const std::string bytes = EncodeWav(take);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before the remove, which overwrites ec.
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
