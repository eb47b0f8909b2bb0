/*
 * Simulates particles and turns them into quads, with time and transform passed in by the caller.
 * Seed and Play come first, then Step ages and moves what lives before it emits more, and
 * BuildMesh reads the result. Spawn position and spread are drawn from one seeded generator, so
 * changing the number or order of draws changes every later particle of a run.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSettings::Reflect(Reflector& r) {
    r.Field("duration", duration);
    r.Field("looping", looping);
    r.Field("startLifetime", startLifetime);
    r.Field("startSpeed", startSpeed);
    r.Field("startSize", startSize);
    r.Field("startColor", startColor);
    r.Field("colorOverLifetime", colorOverLifetime);
    r.Field("endSizeMultiplier", endSizeMultiplier);
    r.Field("gravityModifier", gravityModifier);
    r.Field("maxParticles", maxParticles);
    r.Field("emissionEnabled", emissionEnabled);
    r.Field("rateOverTime", rateOverTime);
    r.Field("bursts", bursts);
    r.Field("shapeRadius", shapeRadius);
    r.Field("shapeAngle", shapeAngle);
    r.Field("simulationSpace", simulationSpace);
}

void ParticleSimulation::Seed(uint64_t seed) {
    rng_ = seed * 6364136223846793005ULL + 1442695040888963407ULL;
}

float ParticleSimulation::Random01() {
    // PCG32: small, fast and the same on every platform.
    uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift valid when rot is 0: 32 becomes 0, where a shift by 32 would be
    // undefined.
    uint32_t x = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    // Keeps 24 bits, as many as a float holds exactly, so the result stays below 1; converting all
    // 32 could round up to 1.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSimulation::Play() {
    if (playing_ && emitting_) return;  // already running: keep the cycle going
    // Also reached when emission has ended but particles still live: a new cycle starts and they
    // stay.
    time_ = 0;
    emitDebt_ = 0;
    playing_ = true;
    emitting_ = true;
}

void ParticleSimulation::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSimulation::EmitOne(const Affine2D& m) {
    if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
    Particle p;
    // The square root spreads points evenly over the disc; without it they would crowd the centre.
    // With radius 2, a draw of 0.25 gives r = 1, so a quarter of the particles fall in the inner
    // quarter of the area.
    float a = Random01() * 2.0f * kPi, r = settings.shapeRadius * std::sqrt(Random01());
    Vec2 local{std::cos(a) * r, std::sin(a) * r};
    float spread = (Random01() * 2.0f - 1.0f) * settings.shapeAngle * kDeg2Rad;
    Vec2 dir{-std::sin(spread), std::cos(spread)};  // up, turned by the spread
    float speed = Pick(settings.startSpeed);
    Vec3 wp = m.Apply({local.x, local.y, 0});
    Vec3 wv = m.ApplyVector({dir.x * speed, dir.y * speed, 0});
    p.position = {wp.x, wp.y};
    p.velocity = {wv.x, wv.y};
    // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(Pick(settings.startLifetime), 1e-3f);
    p.size = Pick(settings.startSize);
    p.color = settings.startColor;
    particles_.push_back(p);
}

void ParticleSimulation::Emit(int count, const Affine2D& m) {
    // Goes negative if maxParticles was lowered below the live count; the loop then does nothing.
    count = std::min(count, settings.maxParticles - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) EmitOne(m);
}

// The open end keeps a burst on a frame boundary from firing twice: one at 0.5 is left out of
// [0.4, 0.5) and fires in [0.5, 0.6).
void ParticleSimulation::EmitBursts(float from, float to, const Affine2D& m) {
    // Bursts whose moment falls in [from, to) of the cycle.
    for (const ParticleBurst& b : settings.bursts)
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            float t = b.time + static_cast<float>(c) * b.interval;
            if (t >= from && t < to) Emit(b.count, m);
        }
}

void ParticleSimulation::Step(float dt, const Affine2D& m) {
    if (dt < 0) dt = 0;
    // Age and move what exists.
    const float g = -9.81f * settings.gravityModifier;
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += g * dt;
        p.position += p.velocity * dt;
        // Survivors slide down over the dead in place, which keeps their order and so their
        // drawing order.
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (!playing_) return;
    if (emitting_) {
        float remaining = dt;
        while (true) {
            // A frame is split where a cycle ends. With duration 1, time_ 0.9 and dt 0.3 it runs
            // 0.1, wraps to 0, then runs 0.2, so bursts at the start of the new cycle fire in this
            // frame.
            float cycleLeft = settings.duration - time_;
            float step = std::min(remaining, std::max(cycleLeft, 0.0f));
            if (settings.emissionEnabled) {
                EmitBursts(time_, time_ + step, m);
                if (settings.rateOverTime > 0 && settings.rateOverTime < 1e6f)
                    emitDebt_ += static_cast<double>(settings.rateOverTime) * step;
                // The epsilon keeps float frame times (50 x 0.02 s) from losing a particle.
                int n = static_cast<int>(emitDebt_ + 1e-4);
                // The fraction is carried over: 1.5 owed emits one particle and leaves 0.5 for the
                // next step.
                emitDebt_ -= n;
                Emit(n, m);
            }
            time_ += step;
            remaining -= step;
            if (time_ < settings.duration) break;
            // A duration of zero has to end here: its steps would be 0, remaining would not shrink
            // and the loop would not finish.
            if (!settings.looping || settings.duration <= 0) {
                emitting_ = false;
                break;
            }
            time_ = 0;
            if (remaining <= 0) break;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSimulation::ColorOf(const Particle& p) const {
    Color k = settings.colorOverLifetime.Evaluate(std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSimulation::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Linear from full size to the end multiplier: size 2 with multiplier 0.5 is 2 * (1 - 0.5 *
    // 0.5) = 1.5 at half life.
    return p.size * (1.0f + (settings.endSizeMultiplier - 1.0f) * t);
}

void ParticleSimulation::BuildMesh(Mesh& out, const Rect& uv) const {
    for (const Particle& p : particles_) {
        float h = SizeOf(p) * 0.5f;
        Color c = ColorOf(p);
        uint32_t b = out.nextIndex();
        out.vertices.push_back({{p.position.x - h, p.position.y + h}, c, {uv.xMin(), uv.yMax()}});
        out.vertices.push_back({{p.position.x + h, p.position.y + h}, c, {uv.xMax(), uv.yMax()}});
        out.vertices.push_back({{p.position.x + h, p.position.y - h}, c, {uv.xMax(), uv.yMin()}});
        out.vertices.push_back({{p.position.x - h, p.position.y - h}, c, {uv.xMin(), uv.yMin()}});
        out.AddQuad(b, b + 1, b + 2, b + 3);  // top-left first, as BuildQuad
    }
}

}  // namespace engine
