#pragma once
// Particle effects (sparkles, celebrations) over ParticleSimulation. The simulation steps with
// the engine clock in OnUpdate; particles draw as textured squares.
#include "engine/core/Asset.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem;

// The emission switch, as a small handle: ps.emission().SetEnabled(false).
class EmissionModule {
public:
    explicit EmissionModule(ParticleSystem* owner) : owner_(owner) {}
    bool enabled() const;
    void SetEnabled(bool on);
    float rateOverTime() const;
    void SetRateOverTime(float rate);

private:
    ParticleSystem* owner_;
};

class ParticleSystem : public Renderer {
public:
    bool playOnAwake = true;  // plays whenever the component becomes enabled
    Asset<Sprite> sprite;     // particle picture; a soft round dot when unset
    bool additive = false;    // glow: add the particles' light instead of blending
    int seed = 0;             // 0: drawn from the engine's random numbers

    void Play();
    void Stop();  // stops emitting; live particles finish
    void StopAndClear();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return sim_.isPlaying(); }
    bool isEmitting() const { return sim_.isEmitting(); }
    bool IsAlive() const { return sim_.IsAlive(); }
    int particleCount() const { return static_cast<int>(sim_.particles().size()); }
    EmissionModule emission() { return EmissionModule(this); }
    // Scene-callable emission switch.
    void EnableEmission() { sim_.settings.emissionEnabled = true; }
    void DisableEmission() { sim_.settings.emissionEnabled = false; }
    // Emission, lifetime, speed... (reflected flat: "startSpeed", "rateOverTime", "bursts").
    ParticleSettings& settings() { return sim_.settings; }
    const ParticleSimulation& simulation() const { return sim_; }

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Render(RenderContext& ctx) override;
    void Reflect(Reflector& r) override;

    // The default particle picture (a 32x32 soft white dot).
    static const std::shared_ptr<Texture>& DefaultTexture();

private:
    ParticleSimulation sim_;
    Mesh mesh_;
};

}  // namespace engine
