#pragma once
// A small particle simulation: continuous emission and bursts, lifetime, speed, size, colour
// and gravity. Deterministic for a given seed, so headless runs and tests repeat exactly.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"  // Affine2D
#include "engine/core/Reflect.h"
#include "engine/render/Rect.h"
#include "engine/render/Vertex.h"

namespace engine {

// A value picked uniformly in [min, max] for each new particle.
struct FloatRange {
    float min = 0, max = 0;
    void Reflect(Reflector& r) {
        r.Field("min", min);
        r.Field("max", max);
    }
};

// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    void Reflect(Reflector& r) {
        r.Field("time", time);
        r.Field("count", count);
        r.Field("cycles", cycles);
        r.Field("interval", interval);
    }
};

enum class SimulationSpace { Local, World };
QUILLARY_ENUM(SimulationSpace, "Local", "World")

struct ParticleSettings {
    float duration = 5;  // seconds per emission cycle
    bool looping = true;
    FloatRange startLifetime{5, 5};  // seconds
    FloatRange startSpeed{5, 5};     // units per second, along the emission direction
    FloatRange startSize{1, 1};      // units, edge of the particle's square
    Color startColor;
    Gradient colorOverLifetime;   // multiplies startColor, 0 at birth, 1 at death
    float endSizeMultiplier = 1;  // size at death relative to birth, linear in between
    float gravityModifier = 0;    // times 9.81 units/s^2, pulling towards -y
    int maxParticles = 1000;
    bool emissionEnabled = true;  // the emission switch: off stops new particles only
    float rateOverTime = 10;      // particles per second
    std::vector<ParticleBurst> bursts;
    float shapeRadius = 0;  // new particles start within this circle around the emitter
    float shapeAngle = 25;  // degrees either side of the emitter's up (+y)
    SimulationSpace simulationSpace = SimulationSpace::Local;

    void Reflect(Reflector& r);
};

struct Particle {
    Vec2 position{0, 0};  // in the simulation space
    Vec2 velocity{0, 0};  // units per second
    float age = 0, lifetime = 1;
    float size = 1;  // at birth
    Color color;     // at birth
};

class ParticleSimulation {
public:
    ParticleSettings settings;

    void Seed(uint64_t seed);
    // Starts a new cycle (a paused or stopped system resumes emitting from the start).
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Playing: Play() was called and neither Stop() nor the end of a non-looping cycle with no
    // particles left has come since.
    bool isPlaying() const { return playing_; }
    // Inside a cycle and the emission switch on.
    bool isEmitting() const { return playing_ && emitting_ && settings.emissionEnabled; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float time() const { return time_; }  // seconds into the current cycle

    // Advances by dt seconds. `emitterToSimulation` places the emitter: identity for local
    // space, the emitter's local-to-world for world space.
    void Step(float dt, const Affine2D& emitterToSimulation = {});
    // Emits `count` particles now, whatever the emission switch says.
    void Emit(int count, const Affine2D& emitterToSimulation = {});

    const std::vector<Particle>& particles() const { return particles_; }
    // One quad per particle in the simulation space, showing `uv` of the texture.
    void BuildMesh(Mesh& out, const Rect& uv = {0, 0, 1, 1}) const;
    // The colour and size a particle has now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    float Random01();
    float Pick(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }
    void EmitOne(const Affine2D& m);
    void EmitBursts(float from, float to, const Affine2D& m);

    std::vector<Particle> particles_;
    uint64_t rng_ = 0x853c49e6748fea9bULL;
    bool playing_ = false, emitting_ = false;
    float time_ = 0;
    double emitDebt_ = 0;  // fractional particles owed by the emission rate
};

}  // namespace engine
