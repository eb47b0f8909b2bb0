#pragma once
// Gives a fresh install its defaults: "music_on" and "sound_on" become 1 when missing, and are
// saved at once. Values already stored are left alone.
#include "engine/core/Component.h"

namespace engine {

class FirstRunPrefs : public Component {
public:
    // Writes the missing defaults into the Prefs service (a warning when there is none).
    // Returns true when something had to be written.
    static bool Apply(Engine& engine);

    void OnCreate() override;
};

}  // namespace engine
