#include "engine/audio/AudioRecorder.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AudioRecorder::AudioRecorder(int frequency) : frequency_(frequency) {
    take_.frequency = frequency;
}

AudioRecorder::~AudioRecorder() {
    Stop();
}

bool AudioRecorder::Start(double maxSeconds, std::string& error) {
    Stop();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error =
                "No microphone was found (no sound device: " + std::string(SDL_GetError()) + "). Nothing was recorded.";
            return false;
        }
        sdlInit_ = true;
    }
    auto fail = [&](const std::string& why) {
        error = "No microphone was found (" + why + "). Nothing was recorded.";
        if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO), sdlInit_ = false;
        return false;
    };
    const char* d = SDL_GetCurrentAudioDriver();
    const std::string driver = d ? d : "";
    // The dummy driver "records" endless silence: that is no microphone.
    if (driver.empty() || driver == "dummy") return fail("the silent sound driver has none");
    SDL_AudioSpec want{}, have{};
    want.freq = frequency_;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (dev == 0) return fail(SDL_GetError());
    device_ = dev;
    driver_ = driver;
    take_ = Take{frequency_, {}};
    maxSamples_ = size_t(std::max(0.0, maxSeconds) * frequency_);
    SDL_PauseAudioDevice(dev, 0);
    Log::Info("Audio: recording from the " + driver + " capture device");
    return true;
}

void AudioRecorder::Poll() {
    if (!device_) return;
    int16_t buf[4096];
    for (;;) {
        const Uint32 got = SDL_DequeueAudio(device_, buf, sizeof buf);
        if (got == 0) break;
        const size_t n = std::min<size_t>(got / 2, maxSamples_ - std::min(maxSamples_, take_.samples.size()));
        take_.samples.insert(take_.samples.end(), buf, buf + n);
        if (take_.samples.size() >= maxSamples_) {
            Stop();
            return;
        }
    }
}

void AudioRecorder::Stop() {
    if (!device_) return;
    const uint32_t dev = device_;
    device_ = 0;
    SDL_PauseAudioDevice(dev, 1);
    int16_t buf[4096];
    for (Uint32 got; (got = SDL_DequeueAudio(dev, buf, sizeof buf)) != 0;) {
        const size_t n = std::min<size_t>(got / 2, maxSamples_ - std::min(maxSamples_, take_.samples.size()));
        take_.samples.insert(take_.samples.end(), buf, buf + n);
    }
    SDL_CloseAudioDevice(dev);
    driver_.clear();
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO), sdlInit_ = false;
}

}  // namespace engine
