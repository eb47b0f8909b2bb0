#pragma once
// The sound-effect service, one per process: source 0 plays the music, source 1 the effects.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

class AudioSources : public engine::Component {
public:
    using Clip = engine::Asset<engine::AudioClip>;

    static inline engine::Ref<AudioSources> instance;  // the live service, first one wins

    // The audio sources on this object, taken when it is created: [0] music, [1] effects.
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    Clip backgroundMusic, buttonClickSFX, bubbleSFX, completedSFX, correctSFX, wrongSFX, lockedSFX, starSFX,
        dropStarSFX;
    Clip notHereSFX;  // soft: a stroke started out of turn
    Clip drainSFX;    // soft: a finger lifted mid-stroke, the fill drains

    // Plays `clip` once on the effects source, over what still plays there; with
    // stopCurrentClip the effects source is stopped first. No clip: nothing happens.
    void PlaySFXClip(const Clip& clip, bool stopCurrentClip);
    void PlayButtonClickSFX();
    void PlayBubbleSFX();
    void PlayCompletedSFX();
    void PlayCorrectSFX();
    // Cuts off the effect before it.
    void PlayWrongSFX();
    void PlayLockedSFX();
    void PlayStarSFX();
    void PlayDropStarSFX();
    void PlayNotHereSFX();
    void PlayDrainSFX();

    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
    static void ReflectStatics(engine::Reflector& r);

private:
    engine::AudioSource* Source(size_t index) const;
};

}  // namespace game
