// Text costs: shaping + laying out a 40-glyph Arabic line, drawing it with the software
// renderer at 1280x720, and a whole scene frame holding it as UI text.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/Vertex.h"
#include "engine/text/ArabicText.h"
#include "engine/text/TextMesh.h"
#include "engine/text/TextModule.h"
#include "engine/text/TextService.h"

namespace {

using namespace engine;

// 40 visible glyphs with Noto Sans Arabic Bold: letters, marks, a lam-alef and digits.
const char* kLine = "بَطَّةٌ جَمِيلَةٌ تَسْبَحُ فِي الْمَاءِ ١٢٣٤٥٦";

struct Setup {
    TextService service;
    std::shared_ptr<Font> font;
    TextStyle style;
    Setup() {
        std::string error;
        font = service.LoadFont("NotoSansArabic-Bold", error);
        style.size = 48;
        style.rectMin = {0, 0};
        style.rectMax = {1280, 720};
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

bool CheckGlyphs(benchmark::State& state, const TextMesh& mesh) {
    if (mesh.quads.size() != 40) {
        state.SkipWithError(("expected 40 quads, got " + std::to_string(mesh.quads.size())).c_str());
        return false;
    }
    return true;
}

void BM_ShapeAndBuildMesh40(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.font) return state.SkipWithError("font NotoSansArabic-Bold missing");
    ShapedText shaped;
    TextMesh mesh;
    // Warm: glyphs rasterised once, as in a running game.
    s.service.shaper().Shape(kLine, *s.font, TextDirection::RightToLeft, shaped);
    BuildTextMesh(shaped, *s.font, s.service.atlas(), s.style, mesh);
    if (!CheckGlyphs(state, mesh)) return;
    for (auto _ : state) {
        s.service.shaper().Shape(kLine, *s.font, TextDirection::RightToLeft, shaped);
        BuildTextMesh(shaped, *s.font, s.service.atlas(), s.style, mesh);
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.counters["glyphs"] = static_cast<double>(mesh.quads.size());
}
BENCHMARK(BM_ShapeAndBuildMesh40)->Unit(benchmark::kMicrosecond);

void BM_Draw40Glyphs(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.font) return state.SkipWithError("font NotoSansArabic-Bold missing");
    std::string error;
    auto target = OffscreenTarget::Create(1280, 720, error);
    if (!target) return state.SkipWithError(error.c_str());
    ShapedText shaped;
    TextMesh mesh;
    s.service.shaper().Shape(kLine, *s.font, TextDirection::RightToLeft, shaped);
    BuildTextMesh(shaped, *s.font, s.service.atlas(), s.style, mesh);
    if (!CheckGlyphs(state, mesh)) return;
    DrawList list;
    Mesh drawMesh;
    for (auto _ : state) {
        list.Clear();
        drawMesh.Clear();
        AppendPageQuads(mesh, 0, drawMesh);
        list.DrawTriangles(s.service.PageTexture(0), drawMesh.vertices, drawMesh.indices);
        target->Submit(list);
        target->Present();
    }
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_Draw40Glyphs)->Unit(benchmark::kMicrosecond);

// One frame of a scene (camera + overlay canvas) drawn offscreen, with and without the line as
// ArabicText: the difference is what the text adds to a real frame (steady state, no rebuild).
void BM_SceneFrame(benchmark::State& state) {
    const bool withText = state.range(0) != 0;
    EngineConfig config;
    config.screenWidth = 1280;
    config.screenHeight = 720;
    Engine engine(config);
    RegisterRenderModule(engine);
    RegisterTextModule(engine);
    // Appended piece by piece: g++ 12 misreads `std::string(...) + kLine + ...` as a write out of
    // bounds (-Warray-bounds) once the standard headers come from the precompiled header.
    std::string text;
    if (withText) {
        text = R"(, "children": [{"name": "Line", "components": [
        {"type": "RectTransform", "sizeDelta": [1920, 400]},
        {"type": "ArabicText", "fontSize": 72, "text": ")";
        text += kLine;
        text += R"("}]}])";
    }
    const std::string json = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}])" +
                             text + "}]}";
    if (!engine.LoadSceneFromText("Bench", json, "bench scene")) return state.SkipWithError("scene did not load");
    std::string error;
    auto target = OffscreenTarget::Create(1280, 720, error);
    if (!target) return state.SkipWithError(error.c_str());
    engine.Frame(1.0 / 60);
    RenderScene(engine, *target);
    if (withText) {
        auto* line = engine.Find("Canvas/Line")->GetComponent<ArabicText>();
        if (line->vertexCount() != 160) return state.SkipWithError("expected 40 glyphs");
    }
    for (auto _ : state) {
        RenderScene(engine, *target);
        target->Present();
    }
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
