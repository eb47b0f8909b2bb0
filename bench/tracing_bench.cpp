// Tracing module hot paths: the stroke smoothed after every drawn point, and guide curves.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderModule.h"
#include "game/GameModule.h"
#include "game/tracing/Bezier.h"
#include "game/tracing/Curve.h"
#include "game/tracing/Line.h"

namespace {

// The angle runs from 0 up to but not including 3 radians in n even steps, so neighbours lie
// radius * 3 / n apart along the arc: n = 4 and radius 3 give the angles 0, 0.75, 1.5 and 2.25,
// with 2.25 units between points.
std::vector<engine::Vec3> Arc(int n, float radius) {
    std::vector<engine::Vec3> out;
    for (int i = 0; i < n; ++i) {
        float a = 3.0f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    return out;
}

// One frame of drawing in line mode: a point added, then the whole stroke smoothed.
void BM_StrokePointThenSmooth(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine e;
    engine::RegisterRenderModule(e);
    game::RegisterGameComponents(e.registry());
    engine::Object* o = e.CreateObject("Stroke");
    o->AddComponent<engine::LineRenderer>()->useWorldSpace = false;
    auto* line = o->AddComponent<game::Line>();
    const int kept = static_cast<int>(state.range(0));
    // One point more than the stroke starts with: the last is held back for the timed loop. The
    // radius grows with the count to keep the spacing steady: 10 gives 11 points on radius 40,
    // 10.9 units apart; 120 gives 121 points, 11.9 apart.
    auto pts = Arc(kept + 1, 4.0f * static_cast<float>(kept));  // about 12 units apart: all kept
    for (int i = 0; i < kept; ++i) line->AddPoint(pts[static_cast<size_t>(i)]);
    for (auto _ : state) {
        line->AddPoint(pts.back());
        line->BezierInterpolate(0.3f);
        // Undoes the AddPoint above, so each pass smooths kept + 1 points instead of an ever
        // longer stroke. This relies on AddPoint having stored the point; otherwise an older one
        // would go.
        line->points.pop_back();
        benchmark::DoNotOptimize(line->bezierDrawingPoints.data());
    }
    state.counters["drawn"] = static_cast<double>(line->bezierDrawingPoints.size());
}
BENCHMARK(BM_StrokePointThenSmooth)->Arg(10)->Arg(40)->Arg(120)->Unit(benchmark::kMicrosecond);

// Recomputing a guide curve (after a letter moved): polyline and centroid.
void BM_CurveReInit(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine e;
    game::RegisterGameComponents(e.registry());
    engine::Object* o = e.CreateObject("Curve");
    auto* curve = o->AddComponent<game::Curve>();
    // Control points are child objects set by local position, built before timing starts; the loop
    // then measures ReInit alone.
    for (auto& p : Arc(static_cast<int>(state.range(0)), 3)) {
        engine::Object* g = e.CreateObject("P", &o->transform());
        g->transform().localPosition = p;
        curve->points.emplace_back(&g->transform());
    }
    for (auto _ : state) {
        curve->ReInit();
        benchmark::DoNotOptimize(curve->centroid);
    }
    state.counters["bezierPoints"] = curve->GetBezierPointsCount();
}
BENCHMARK(BM_CurveReInit)->Arg(4)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
