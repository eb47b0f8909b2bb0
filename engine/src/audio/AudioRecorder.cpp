/*
 * Records mono 16-bit sound from the default SDL capture device into take_. Start opens the
 * device, Poll moves queued samples into the take and ends it at the time limit, and Stop fetches
 * the rest and closes the device. With a clock set, the clock decides how long the take is;
 * without one, the number of samples does. Poll and Stop do nothing while no device is open.
 */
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
    // Ends a running take first, so no more than one device is open.
    Stop();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error =
                "No microphone was found (no sound device: " + std::string(SDL_GetError()) + "). Nothing was recorded.";
            return false;
        }
        // Remembers that the subsystem was started here, so that fail and Stop shut down only what
        // this object started.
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
    // Allowing no changes (the last 0) makes SDL convert to the wanted format, so the samples are
    // mono 16-bit at frequency_ whatever the hardware uses. With no callback set, SDL queues the
    // sound for SDL_DequeueAudio.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (dev == 0) return fail(SDL_GetError());
    device_ = dev;
    driver_ = driver;
    take_ = Take{frequency_, {}};
    // 2.5 seconds at 22050 Hz allow 55125 samples; a negative limit counts as 0.
    maxSamples_ = size_t(std::max(0.0, maxSeconds) * frequency_);
    startUs_ = clock_ ? clock_->NowUs() : 0;
    // SDL opens devices paused, so nothing is captured before this call.
    SDL_PauseAudioDevice(dev, 0);
    Log::Info("Audio: recording from the " + driver + " capture device");
    return true;
}

void AudioRecorder::Drain(size_t upTo) {
    int16_t buf[4096];
    while (take_.samples.size() < upTo) {
        // In bytes, two per sample: with 2000 samples still wanted it asks for 4000, not the full
        // 8192, so the take never grows past upTo.
        const size_t room = std::min(sizeof buf, (upTo - take_.samples.size()) * 2);
        const Uint32 got = SDL_DequeueAudio(device_, buf, Uint32(room));
        if (got == 0) break;
        take_.samples.insert(take_.samples.end(), buf, buf + got / 2);
    }
}

void AudioRecorder::Poll() {
    if (!device_) return;
    // Goes by elapsed time, even if the device has delivered less so far; Stop then waits for the
    // remainder.
    if (clock_ && double(clock_->NowUs() - startUs_) * 1e-6 * frequency_ >= double(maxSamples_)) {
        Stop();
        return;
    }
    Drain(maxSamples_);
    if (!clock_ && take_.samples.size() >= maxSamples_) Stop();
}

void AudioRecorder::Stop() {
    if (!device_) return;
    size_t wanted = maxSamples_;
    if (clock_) {
        // The device delivers in real time, a buffer at a time: wait for what the clock says
        // was recorded, but never long (a device that stalls gives a shorter take).
        wanted = std::min(maxSamples_, size_t(std::max<int64_t>(0, clock_->NowUs() - startUs_) * frequency_ / 1000000));
        // Stopping after 1.5 s at 22050 Hz wants 33075 samples and gives up after 1000 + 1500 =
        // 2500 ms.
        const Uint32 giveUp = SDL_GetTicks() + 1000 + Uint32(wanted * 1000 / size_t(frequency_));
        for (Drain(wanted); take_.samples.size() < wanted && SDL_GetTicks() < giveUp; Drain(wanted)) SDL_Delay(1);
    } else {
        // With no clock to say how much is due, it takes what is queued and does not wait.
        Drain(maxSamples_);
    }
    SDL_PauseAudioDevice(device_, 1);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    driver_.clear();
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO), sdlInit_ = false;
}

}  // namespace engine
