/*
 * Steps ParticleSimulation directly, with no engine or renderer, and checks the particles it
 * leaves behind. Quiet supplies a simulation that emits nothing by rate and whose particles
 * outlive each run, so a test switches on just what it measures; Advance then moves time forward
 * in small fixed steps. Rate and burst tests call Play before stepping, while Emit also works
 * without it. Counts, motion, size, colour and the built mesh are compared with values worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Particles.h"

using namespace engine;

namespace {

ParticleSimulation Quiet() {
    ParticleSimulation s;
    s.settings.rateOverTime = 0;
    s.settings.startLifetime = {100, 100};
    return s;
}

void Advance(ParticleSimulation& s, float seconds, float dt = 0.02f, const Affine2D& m = {}) {
    // The small margin absorbs rounding in the summed t: 1 s at 0.02 must give 50 steps, and a sum
    // just under 1 would otherwise add a 51st.
    for (float t = 0; t < seconds - 1e-4f; t += dt) s.Step(dt, m);
}

TEST(Particles, SameSeedSameParticlesOtherSeedOthers) {
    auto make = [](uint64_t seed) {
        ParticleSimulation s;
        s.settings.startSpeed = {1, 4};
        s.settings.shapeRadius = 0.5f;
        s.settings.rateOverTime = 30;
        s.Seed(seed);
        s.Play();
        Advance(s, 1);
        return s.particles();
    };
    auto a = make(42), b = make(42), c = make(43);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Exact equality is intended, as the same seed and the same steps must repeat the same
    // arithmetic.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

TEST(Particles, RateAndBurstsEmitTheirCounts) {
    auto s = Quiet();
    s.settings.rateOverTime = 10;
    s.Play();
    Advance(s, 1);
    EXPECT_EQ(s.particles().size(), 10u);

    auto b = Quiet();
    b.settings.duration = 1;
    // Five particles at 0.5, 0.6 and 0.7 s make 15 per cycle. The checks fall at 0.48, 0.98 and
    // 1.98 s, clear of the burst times.
    b.settings.bursts = {{0.5f, 5, 3, 0.1f}};
    b.Play();
    Advance(b, 0.48f);
    EXPECT_EQ(b.particles().size(), 0u);
    Advance(b, 0.5f);
    EXPECT_EQ(b.particles().size(), 15u);
    Advance(b, 1);  // looping: the next cycle bursts again
    EXPECT_EQ(b.particles().size(), 30u);

    auto z = Quiet();
    z.settings.bursts = {{0, 7}};
    z.Play();
    z.Step(0.02f);
    EXPECT_EQ(z.particles().size(), 7u);  // a burst at time 0 goes out on the first step
    z.settings.maxParticles = 8;
    // Seven are alive and the cap is 8, so just one of these five is added.
    z.Emit(5);
    EXPECT_EQ(z.particles().size(), 8u);
}

TEST(Particles, EmissionSwitchStopsNewParticlesOnly) {
    auto s = Quiet();
    s.settings.rateOverTime = 10;
    s.Play();
    Advance(s, 0.5f);
    size_t n = s.particles().size();
    s.settings.emissionEnabled = false;
    Advance(s, 1);
    EXPECT_EQ(s.particles().size(), n);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isEmitting());
    s.settings.emissionEnabled = true;
    Advance(s, 0.5f);
    EXPECT_GT(s.particles().size(), n);
}

TEST(Particles, StopLetsParticlesDieThenTheSystemIsDone) {
    ParticleSimulation s;
    s.settings.startLifetime = {1, 1};
    s.settings.rateOverTime = 20;
    s.Play();
    Advance(s, 0.5f);
    ASSERT_FALSE(s.particles().empty());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.IsAlive());
    // The youngest particle is born by 0.5 s and lives 1 s, so 1.1 s outlasts them all.
    Advance(s, 1.1f);
    EXPECT_TRUE(s.particles().empty());
    EXPECT_FALSE(s.IsAlive());

    s.Play();
    Advance(s, 0.2f);
    s.Stop(true);
    EXPECT_TRUE(s.particles().empty());

    // A single cycle ends by itself once its particles are gone.
    ParticleSimulation once;
    once.settings.looping = false;
    once.settings.duration = 0.5f;
    once.settings.startLifetime = {0.3f, 0.3f};
    once.Play();
    // Emission ends at 0.5 s but the last particles live until about 0.8 s, so it still plays at
    // 0.6 and is done at 0.9.
    Advance(once, 0.6f);
    EXPECT_TRUE(once.isPlaying());
    Advance(once, 0.3f);
    EXPECT_FALSE(once.isPlaying());
}

TEST(Particles, GravitySpeedSizeAndColourOverLife) {
    auto s = Quiet();
    s.settings.startSpeed = {2, 2};
    s.settings.shapeAngle = 0;
    s.settings.gravityModifier = 1;
    s.settings.startLifetime = {2, 2};
    s.settings.startSize = {1, 1};
    s.settings.endSizeMultiplier = 0;
    s.settings.startColor = {1, 0.5f, 0, 1};
    s.settings.colorOverLifetime.alphaKeys = {{1, 0}, {0, 1}};
    s.Emit(1);
    // One second is half of the 2 s life, so size and alpha are both halfway to zero.
    s.Step(1);
    ASSERT_EQ(s.particles().size(), 1u);
    const Particle& p = s.particles()[0];
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f, 1e-4f);
    EXPECT_NEAR(s.SizeOf(p), 0.5f, 1e-5f);
    EXPECT_TRUE(test::Near(s.ColorOf(p), {1, 0.5f, 0, 0.5f}, 1e-4f));
}

TEST(Particles, WorldSpaceParticlesStayWhereTheyWereBorn) {
    auto s = Quiet();
    s.settings.startSpeed = {0, 0};
    s.settings.simulationSpace = SimulationSpace::World;
    Affine2D at;
    at.tx = 5;
    at.ty = -2;
    s.Emit(1, at);
    Affine2D moved;
    moved.tx = 50;
    s.Step(0.1f, moved);
    EXPECT_EQ(s.particles()[0].position, Vec2(5, -2));
    Mesh m;
    s.BuildMesh(m);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(test::MeshCovers(m, {5.4f, -1.6f}));
    EXPECT_FALSE(test::MeshCovers(m, {5.6f, -2}));
}

}  // namespace
