/*
 * Plays one main sound and any number of overlapping one-shots for a single owner. Whether a sound
 * is still playing follows from its start time and the clip's length, not from asking the mixer,
 * so the timing also works with no mixer set. Play replaces the main sound, PlayOneShot takes a
 * free slot, and Update, meant to be called regularly, retires finished sounds and passes volume
 * changes to the live voices.
 */
#include "engine/audio/SoundPlayer.h"

#include <algorithm>

namespace engine {

bool Playback::IsPlaying(int64_t nowUs) const {
    if (stopped || !clip) return false;
    // A loop never ends by time, but an empty clip does not count as playing; that also keeps Time
    // from taking a remainder by zero.
    if (loop) return clip->lengthUs() > 0;
    return nowUs - startUs < clip->lengthUs();
}

double Playback::Time(int64_t nowUs) const {
    if (!IsPlaying(nowUs)) return 0;
    int64_t t = std::max<int64_t>(0, nowUs - startUs);
    // 2.5 s into a looping clip of 1 s gives 0.5.
    if (loop) t %= clip->lengthUs();
    return static_cast<double>(t) * 1e-6;
}

SoundPlayer::~SoundPlayer() {
    Stop();
}

void SoundPlayer::StopPlayback(Playback& p) {
    if (mixer_ && p.voice) mixer_->StopVoice(p.voice);
    p.voice = 0;
    p.stopped = true;
    p.clip.reset();
}

bool SoundPlayer::Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    // Comes before the null check, so Play with no clip still silences the main sound.
    StopPlayback(main_);
    if (!clip) return false;
    main_.clip = clip;
    main_.startUs = Now();
    main_.loop = loop;
    main_.stopped = false;
    main_.volumeScale = 1;
    // Voice 0 stands for no voice; without a mixer the sound still runs by the clock and Play
    // returns true.
    main_.voice = mixer_ ? mixer_->StartVoice(*clip, volume, loop) : 0;
    appliedVolume_ = volume;
    return true;
}

bool SoundPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale, float volume) {
    if (!clip) return false;
    // Reuse a finished slot so a long session of one-shots does not grow the list.
    const int64_t now = Now();
    auto it = std::find_if(oneShots_.begin(), oneShots_.end(), [now](const Playback& p) { return !p.IsPlaying(now); });
    if (it == oneShots_.end()) it = oneShots_.insert(oneShots_.end(), Playback{});
    // The slot may have run out since the last Update and still hold its voice and clip.
    StopPlayback(*it);
    it->clip = clip;
    it->startUs = now;
    it->loop = false;
    it->stopped = false;
    it->volumeScale = std::max(0.0f, volumeScale);
    it->voice = mixer_ ? mixer_->StartVoice(*clip, volume * it->volumeScale, false) : 0;
    appliedVolume_ = volume;
    return true;
}

void SoundPlayer::Stop() {
    StopPlayback(main_);
    for (auto& p : oneShots_) StopPlayback(p);
    oneShots_.clear();
}

bool SoundPlayer::IsPlaying() const {
    const int64_t now = Now();
    if (main_.IsPlaying(now)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [now](const Playback& p) { return p.IsPlaying(now); });
}

void SoundPlayer::Update(float volume) {
    const int64_t now = Now();
    if (!main_.stopped && !main_.IsPlaying(now)) {
        main_.stopped = true;
        // The voice is forgotten without StopVoice, so a later Stop does not send the finished
        // sound's id to the mixer.
        main_.voice = 0;
        main_.clip.reset();
    }
    for (auto& p : oneShots_) {
        if (!p.stopped && !p.IsPlaying(now)) {
            p.stopped = true;
            p.voice = 0;
            p.clip.reset();
        }
    }
    // The mixer hears of a volume only when it differs from the last one stored. One-shots keep
    // their own scale: volume 0.5 with scale 0.8 gives 0.4.
    if (volume == appliedVolume_ || !mixer_) return;
    appliedVolume_ = volume;
    if (!main_.stopped) mixer_->SetVoiceVolume(main_.voice, volume);
    for (auto& p : oneShots_)
        if (!p.stopped) mixer_->SetVoiceVolume(p.voice, volume * p.volumeScale);
}

}  // namespace engine
