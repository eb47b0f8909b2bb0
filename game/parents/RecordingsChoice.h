#pragma once
// On the reset dialog: whether "reset all progress" also deletes the parent's recordings. It
// is off each time the dialog opens, so a reset keeps the recordings unless the parent asks.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace game {

class RecordingsChoice : public engine::Component {
public:
    engine::Ref<engine::Image> box;  // filled with onColor when chosen
    engine::Color onColor{0.9f, 0.22f, 0.27f, 1};
    engine::Color offColor{1, 1, 1, 1};
    bool deleteRecordings = false;

    void Toggle();
    // Called by the reset's confirm button: deletes every recording when chosen.
    void DeleteIfChosen();

    void OnEnable() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Show();
};

}  // namespace game
