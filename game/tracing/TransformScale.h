#pragma once
// Pulses its object's scale between the size it had at start and targetScale.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class TransformScale : public engine::Component {
public:
    bool runOnStart = false;
    bool isRunning = false;
    float speed = 4.0f;                                   // scale units per second, per axis
    bool scaleX = false, scaleY = false, scaleZ = false;  // which axes pulse
    engine::Vec3 targetScale{0, 0, 0};                    // the far size of the pulse
    engine::Vec3 initalScale{0, 0, 0};                    // the near size: the scale at start
    engine::Vec3 tempScale{0, 0, 0};
    engine::Vec3 tepmTarget{0, 0, 0};  // the size moved toward now
    bool loop = false;                 // keep pulsing between the two sizes

    void Run();
    // Stops, aims at targetScale again and restores the size remembered at start.
    void Stop();

    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void TakeInitialScale();
    bool initialTaken_ = false;
};

}  // namespace game
