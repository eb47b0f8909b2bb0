// Physics: stepping many bodies, and point queries against a scene full of colliders.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

// A floor and walls, and 200 bodies (circles and boxes) stacked in a 20 x 10 grid above it.
void BuildPile(Engine& engine) {
    // Walls get a collider but no Rigidbody2D, unlike the bodies below.
    auto wall = [&](Vec2 at, Vec2 size) {
        Object* o = engine.CreateObject("Wall");
        o->transform().localPosition = {at.x, at.y, 0};
        o->AddComponent<BoxCollider2D>()->size = size;
    };
    wall({0, -1}, {30, 2});
    wall({-15, 10}, {1, 24});
    wall({15, 10}, {1, 24});
    for (int i = 0; i < 200; ++i) {
        Object* o = engine.CreateObject("Body");
        // Column is i % 20 and row is i / 20, so body 45 starts at x = -4.75, y = 3.1. The 1.05
        // spacing is wider than the 0.9 shapes, so no two bodies overlap at the start.
        o->transform().localPosition = {-10 + (i % 20) * 1.05f, 1 + (i / 20) * 1.05f, 0};
        // A row holds an even number of bodies, so the parity of i is also that of the column:
        // each column is all circles or all boxes.
        if (i % 2)
            o->AddComponent<CircleCollider2D>()->radius = 0.45f;
        else
            o->AddComponent<BoxCollider2D>()->size = {0.9f, 0.9f};
        o->AddComponent<Rigidbody2D>();
    }
}

// 200 dynamic bodies through the whole engine frame: sync, step, pose write-back.
void BM_Physics_200Bodies_600Frames(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        // The pile moves as it is stepped, so each iteration builds a new engine, off the clock,
        // to start from the same layout.
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        RegisterPhysicsModule(*engine);
        BuildPile(*engine);
        state.ResumeTiming();
        // 600 frames of 0.02 s are 12 simulated seconds.
        for (int frame = 0; frame < 600; ++frame) engine->Frame(0.02);
        state.PauseTiming();
        // Tears the engine down while the timer is paused; left to the end of the scope, it would
        // be timed.
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] = benchmark::Counter(600.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Physics_200Bodies_600Frames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pile on the bare world: what the engine layer adds on top is the difference.
void BM_PhysicsWorld_200Bodies_600Steps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PhysicsWorld>();
        ColliderDef floor;
        floor.size = {30, 2};
        // The floor is the only static body here, while BuildPile also puts up two side walls.
        world->CreateCollider(world->CreateBody({.type = BodyType::Static, .position = {0, -1}}), floor);
        for (int i = 0; i < 200; ++i) {
            // Repeats the position formula of BuildPile, and the kinds and sizes below match it
            // too. Change both together, or the two results stop being comparable.
            const BodyId b = world->CreateBody({.position = {-10 + (i % 20) * 1.05f, 1 + (i / 20) * 1.05f}});
            ColliderDef cd;
            cd.kind = i % 2 ? ShapeKind::Circle : ShapeKind::Box;
            cd.radius = 0.45f;
            cd.size = {0.9f, 0.9f};
            world->CreateCollider(b, cd);
        }
        state.ResumeTiming();
        for (int step = 0; step < 600; ++step) world->Step(0.02f);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps_per_s"] = benchmark::Counter(600.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsWorld_200Bodies_600Steps)->Unit(benchmark::kMillisecond)->UseRealTime();

// 300 static colliders (circles, boxes, concave polygons) on a 20 x 15 grid, some nested
// under turned and scaled parents.
void BuildBoard(Engine& engine) {
    Object* group = nullptr;
    for (int i = 0; i < 300; ++i) {
        // True at i = 0, so group is set before its first use. A new group starts every 30 pieces,
        // ten in all.
        if (i % 30 == 0) {
            group = engine.CreateObject("Group");
            // The ten groups get rotations 0, 2, 4, 6, 1, 3, 5, 0, 2, 4. Pieces are placed
            // relative to the group, so turning it shifts them off the exact grid.
            group->transform().localRotation = float(i % 7);
            group->transform().localScale = {1.01f, 1.01f, 1};
        }
        Object* o = engine.CreateObject("Piece", &group->transform());
        o->transform().localPosition = {float(i % 20), float(i / 20), 0};
        switch (i % 3) {
            case 0:
                o->AddComponent<CircleCollider2D>()->radius = 0.4f;
                break;
            case 1:
                o->AddComponent<BoxCollider2D>()->size = {0.8f, 0.6f};
                break;
            default:
                // An L shape with its inner corner at (0.1, -0.1). The point (-0.2, 0.2) lies
                // within its bounding box but outside the shape, so a box test alone is not
                // enough.
                o->AddComponent<PolygonCollider2D>()->paths = {
                    {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {0.1f, 0.4f}, {0.1f, -0.1f}, {-0.4f, -0.1f}}};
        }
        // Takes 30 pieces, those in columns 0 and 10. As 10 is not a multiple of 3, they are
        // shared evenly among the three shapes.
        if (i % 10 == 0) o->layer = kIgnoreRaycastLayer;
    }
}

std::vector<Vec2> QueryPoints() {
    // The fixed seed gives both query benchmarks the same points.
    std::mt19937 rng(7);
    // Reaches one unit past the piece centres, which run from 0 to 19 and 0 to 14, so some queries
    // fall outside the board.
    std::uniform_real_distribution<float> x(-1, 20), y(-1, 15);
    std::vector<Vec2> points(10000);
    // Braces evaluate left to right, so x is drawn before y; a reordering would change the points.
    for (Vec2& p : points) p = {x(rng), y(rng)};
    return points;
}

// 10,000 point queries through Physics2D, each bringing the 300 colliders up to date first.
void BM_Physics2D_OverlapPoint_10000x300(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    RegisterPhysicsModule(engine);
    BuildBoard(engine);
    // Runs a frame before the loop, so first-time set-up of the colliders is not timed.
    engine.Frame(0.02);
    const std::vector<Vec2> points = QueryPoints();
    int hits = 0;
    for (auto _ : state)
        for (Vec2 p : points) hits += Physics2D::OverlapPoint(p) != nullptr;
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
    // Hits add up over all iterations, so the divisor is the total number of queries, giving a
    // share from 0 to 1.
    state.counters["hit_ratio"] = double(hits) / double(state.iterations() * points.size());
}
BENCHMARK(BM_Physics2D_OverlapPoint_10000x300)->Unit(benchmark::kMillisecond);

// The same queries on the world alone, and the list form.
void BM_PhysicsWorld_OverlapPoint_10000x300(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    RegisterPhysicsModule(engine);
    BuildBoard(engine);
    // The queries below go straight to the world and bypass Physics2D, so the colliders must be up
    // to date before the loop.
    engine.Frame(0.02);
    PhysicsWorld& world = GetPhysicsSystem(engine)->world();
    const std::vector<Vec2> points = QueryPoints();
    // Declared outside the loop so that its storage can be reused from query to query.
    std::vector<ColliderId> all;
    size_t hits = 0;
    for (auto _ : state)
        for (Vec2 p : points) {
            world.OverlapPointAll(p, all);
            // Counts colliders rather than points, so a point inside two shapes adds two.
            hits += all.size();
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(BM_PhysicsWorld_OverlapPoint_10000x300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
