#pragma once
// The microphone: records one take at a time from the default capture device into memory,
// mono 16-bit at the mixer's rate. Samples are taken from the device once a frame (Poll), on
// the main thread; nothing runs on the device thread but SDL's own queue. With a clock, a take
// covers the time from Start to Stop on that clock: Stop waits (briefly, for the device's last
// buffer) until that much has arrived, so a headless run on the virtual clock records as much
// as the same run would in real time.
#include <cstdint>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Recording.h"

namespace engine {

class AudioRecorder {
public:
    explicit AudioRecorder(int frequency = 44100);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Opens the capture device and starts a new take of at most `maxSeconds`. False and a
    // message a parent can read when there is no microphone (the silent drivers have none);
    // the previous take is kept then.
    bool Start(double maxSeconds, std::string& error);
    // Moves what the device captured into the take; stops by itself at the length limit.
    void Poll();
    // Takes the last samples and closes the device. The take stays until the next Start.
    void Stop();

    bool recording() const { return device_ != 0; }
    const Take& take() const { return take_; }
    double seconds() const { return take_.seconds(); }
    // The capture driver in use while recording ("pulseaudio", "disk"), else "".
    const std::string& driver() const { return driver_; }
    // Time source for the length of a take; not owned (nullptr: as fast as the device delivers).
    void SetClock(const AudioClock* clock) { clock_ = clock; }

private:
    int frequency_;
    uint32_t device_ = 0;
    bool sdlInit_ = false;
    size_t maxSamples_ = 0;
    const AudioClock* clock_ = nullptr;
    int64_t startUs_ = 0;
    void Drain(size_t upTo);
    Take take_;
    std::string driver_;
};

}  // namespace engine
