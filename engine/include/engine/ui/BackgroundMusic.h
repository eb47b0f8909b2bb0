#pragma once
// Looping music on the object named "BackgroundMusic", next to its AudioSource. The source's
// volume as configured is the "on" volume; stored "music_on" = 0 makes it silent. The stored
// value is re-read every frame (a settings toggle takes effect in the same frame) or at once
// through Refresh().
#include "engine/core/Component.h"

namespace engine {

class AudioSource;

class BackgroundMusic : public Component {
public:
    // Kept across scene loads; a second copy (the next scene's) removes itself.
    bool persistAcrossScenes = true;

    // Re-reads "music_on" and sets the source's volume now.
    void Refresh();
    // Volume applied when music is on (the source's volume when this was created), 0..1.
    float onVolume() const { return onVolume_; }
    // The live instance, or nullptr.
    static BackgroundMusic* instance();

    BackgroundMusic() = default;
    BackgroundMusic(const BackgroundMusic& o) : Component(o), persistAcrossScenes(o.persistAcrossScenes) {}

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void Reflect(Reflector& r) override;

private:
    AudioSource* source() const;
    float onVolume_ = 1;
    int lastMusicOn_ = -1;  // the stored value last applied
};

}  // namespace engine
