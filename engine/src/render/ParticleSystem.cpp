/*
 * Connects the particle simulation to the component life cycle, the engine clock and the renderer.
 * OnCreate seeds sim_, OnEnable may start it, OnUpdate steps it by the frame time and Render draws
 * the live particles as one mesh. The simulation space decides where the transform comes in: at
 * emission for World, at drawing otherwise.
 */
#include "engine/render/ParticleSystem.h"

#include <climits>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

// The module stores no values of its own: its accessors go straight to the owner's settings, so a
// change made on either side shows on both.
bool EmissionModule::enabled() const {
    return owner_->settings().emissionEnabled;
}
void EmissionModule::SetEnabled(bool on) {
    owner_->settings().emissionEnabled = on;
}
float EmissionModule::rateOverTime() const {
    return owner_->settings().rateOverTime;
}
void EmissionModule::SetRateOverTime(float rate) {
    owner_->settings().rateOverTime = rate;
}

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o), playOnAwake(o.playOnAwake), sprite(o.sprite), additive(o.additive), seed(o.seed) {
    sim_.settings = o.sim_.settings;  // configuration only: a copy starts with no particles
}

const std::shared_ptr<Texture>& ParticleSystem::DefaultTexture() {
    // Built on first use, then shared by the systems that have no sprite texture.
    static const std::shared_ptr<Texture> dot = [] {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives 0.5 / 32 * 2 - 1 = -0.96875.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = d >= 1 ? 0.0f : (1 - d) * (1 - d) * (3 - 2 * (1 - d));  // soft edge
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::min(a, 1.0f) * 255.0f + 0.5f);
            }
        return Texture::Create(n, n, std::move(px), false, "Default-Particle");
    }();
    return dot;
}

void ParticleSystem::OnCreate() {
    // Seeded once, from the engine's own random numbers unless given: runs repeat exactly.
    sim_.Seed(seed != 0 ? static_cast<uint64_t>(seed) : static_cast<uint64_t>(Random::Range(1, INT_MAX)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) sim_.Play();
}

void ParticleSystem::OnDisable() {
    // Clearing here means a system enabled again does not show its old particles.
    sim_.Stop(true);
}

void ParticleSystem::Play() {
    sim_.Play();
}
void ParticleSystem::Stop() {
    // Live particles stay and run out their lifetime, because Step ages them even when not
    // playing.
    sim_.Stop(false);
}
void ParticleSystem::StopAndClear() {
    sim_.Stop(true);
}
void ParticleSystem::Clear() {
    sim_.Clear();
}

void ParticleSystem::Emit(int count) {
    // World particles take the transform once, at birth, and then no longer follow the object.
    Affine2D m = sim_.settings.simulationSpace == SimulationSpace::World ? transform().LocalToWorld() : Affine2D{};
    sim_.Emit(count, m);
}

void ParticleSystem::OnUpdate() {
    Affine2D m = sim_.settings.simulationSpace == SimulationSpace::World ? transform().LocalToWorld() : Affine2D{};
    sim_.Step(Time::deltaTime(), m);
}

void ParticleSystem::Render(RenderContext& ctx) {
    if (sim_.particles().empty()) return;
    const Sprite* s = sprite.Get();
    const Texture* tex = s && s->texture ? s->texture.get() : DefaultTexture().get();
    // BuildMesh appends, so last frame's quads have to go first.
    mesh_.Clear();
    sim_.BuildMesh(mesh_, s && s->texture ? s->uvRect() : Rect(0, 0, 1, 1));
    // World positions already contain the transform; applying it again here would move them twice.
    Affine2D model = sim_.settings.simulationSpace == SimulationSpace::World ? Affine2D{} : transform().LocalToWorld();
    ctx.DrawMesh(tex, mesh_, model, additive ? BlendMode::Additive : BlendMode::Alpha);
}

void ParticleSystem::Reflect(Reflector& r) {
    sim_.settings.Reflect(r);
    r.Field("playOnAwake", playOnAwake);
    r.Field("sprite", sprite);
    r.Field("additive", additive);
    r.Field("seed", seed);
    Renderer::Reflect(r);
    r.Method("Play", &ParticleSystem::Play);
    r.Method("Stop", &ParticleSystem::Stop);
    r.Method("Clear", &ParticleSystem::Clear);
    r.Method("Emit", &ParticleSystem::Emit);
    r.Method("EnableEmission", &ParticleSystem::EnableEmission);
    r.Method("DisableEmission", &ParticleSystem::DisableEmission);
}

}  // namespace engine
