// Text costs: shaping + laying out a 40-glyph Arabic line, and drawing it with the software
// renderer at 1280x720.
#include <benchmark/benchmark.h>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/Vertex.h"
#include "engine/text/TextMesh.h"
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

}  // namespace

BENCHMARK_MAIN();
