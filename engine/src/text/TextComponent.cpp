#include "engine/text/TextComponent.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextService.h"

namespace engine {

namespace {

TextService* Service() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetService<TextService>() : nullptr;
}

float MeanScale(const Affine2D& m) {
    return 0.5f * (std::sqrt(m.a * m.a + m.b * m.b) + std::sqrt(m.c * m.c + m.d * m.d));
}

// Raster sizes on a ladder (exact up to 16 px, then six steps per octave), so text that zooms
// or pulses reuses a handful of sizes instead of adding glyphs to the atlas every frame.
int LadderPixelSize(float needed) {
    if (!(needed > 1)) return 1;
    if (needed <= 16) return static_cast<int>(std::ceil(needed - 1e-3f));
    const float steps = std::ceil(std::log2(needed / 16.0f) * 6.0f - 1e-3f);
    return std::min(static_cast<int>(std::lround(16.0f * std::exp2(steps / 6.0f))), GlyphAtlas::kMaxPixelSize);
}

// Frames a text's on-screen size must hold still before it rasterises at that exact size.
constexpr int kSettleFrames = 8;

template <class Base>
constexpr bool kIsUi = std::is_base_of_v<Graphic, Base>;

}  // namespace

template <class Base>
BasicText<Base>::BasicText(TextDirection direction, const char* defaultFont) : direction_(direction) {
    font.name = defaultFont;
    if constexpr (kIsUi<Base>) this->raycastTarget = false;  // captions never block presses
}

template <class Base>
BasicText<Base>::BasicText(const BasicText& other)
    : Base(other),
      text(other.text),
      fontSize(other.fontSize),
      alignment(other.alignment),
      font(other.font),
      direction_(other.direction_) {}

template <class Base>
void BasicText<Base>::Reflect(Reflector& r) {
    Base::Reflect(r);
    if constexpr (!kIsUi<Base>) r.Field("color", this->color);
    r.Field("text", text);
    r.Field("fontSize", fontSize);
    r.Field("alignment", alignment);
    r.Field("font", font);
    r.Method("ForceMeshUpdate", &BasicText::ForceMeshUpdate);
    r.Method("SetText", &BasicText::SetText);
}

template <class Base>
float BasicText<Base>::EstimatePixelsPerUnit() const {
    const float scale = MeanScale(this->transform().LocalToWorld());
    if constexpr (!kIsUi<Base>) {
        if (const Camera* cam = Camera::main()) {
            const Engine& e = Engine::Current();
            return MeanScale(cam->WorldToPixels(e.screenWidth(), e.screenHeight())) * scale;
        }
    }
    return scale;  // an overlay canvas's units times its scale are pixels
}

template <class Base>
bool BasicText<Base>::Update(float pixelsPerUnit, bool force) {
    TextService* svc = Service();
    if (!svc) {
        if (!warnedNoService_) Log::Error("text: no text service; RegisterTextModule was not called");
        warnedNoService_ = true;
        return false;
    }
    if (pixelsPerUnit > 0) {
        // A drawn frame: note whether the on-screen size is still moving.
        const float needed = fontSize * pixelsPerUnit;
        const bool resized = lastNeededPixels_ > 0 && std::abs(needed - lastNeededPixels_) > 0.01f;
        framesSinceResize_ = resized ? 0 : std::min(framesSinceResize_ + 1, kSettleFrames);
        lastNeededPixels_ = needed;
    } else {
        pixelsPerUnit = lastPixelsPerUnit_ > 0 ? lastPixelsPerUnit_ : EstimatePixelsPerUnit();
    }
    lastPixelsPerUnit_ = pixelsPerUnit;

    font.Get();  // resolves the name once; a missing font is logged by the asset registry
    const std::shared_ptr<Font>& f = font.ptr;
    const Color& color = this->color;
    const bool contentChanged =
        !built_ || text != block_.text() || !(color == block_.style().color) || f != block_.font();

    TextStyle style;
    style.size = fontSize;
    style.color = color;
    const int a = std::clamp(static_cast<int>(alignment), 0, 8);
    style.horizontal = static_cast<HorizontalAlignment>(a % 3);
    style.vertical = static_cast<VerticalAlignment>(a / 3);
    if constexpr (kIsUi<Base>) {
        const Rect rect = this->localRect();
        style.rectMin = rect.min();
        style.rectMax = rect.max();
    }
    // Still text rasterises at its exact on-screen size, so each glyph maps 1:1 onto pixels
    // (sharp, and the software renderer copies it unscaled, ~3x faster than scaled); while its
    // size changes it uses the ladder.
    const float needed = fontSize * pixelsPerUnit;
    const int px = framesSinceResize_ < kSettleFrames
                       ? LadderPixelSize(needed)
                       : std::clamp(static_cast<int>(std::lround(needed)), 1, GlyphAtlas::kMaxPixelSize);
    style.pixelsPerUnit = fontSize > 0 ? static_cast<float>(px) / fontSize : 1.0f;

    block_.SetText(text);
    block_.SetFont(f);
    block_.SetDirection(direction_);
    block_.SetStyle(style);
    if (force || block_.NeedsRebuild(svc->atlas())) {
        block_.Rebuild(svc->shaper(), svc->atlas(), !force && !contentChanged);
        built_ = true;
    }
    return true;
}

template <class Base>
void BasicText<Base>::ForceMeshUpdate() {
    Update(0, true);
}

template <class Base>
const std::vector<Color>& BasicText<Base>::GetVertexColors() {
    Update(0, false);
    return block_.mesh().colors;
}

template <class Base>
void BasicText<Base>::SetVertexColors(const std::vector<Color>& colors) {
    Update(0, false);
    if (!block_.SetVertexColors(colors))
        Log::Error(this->TypeName() + " on '" + this->object().Path() + "': " + std::to_string(colors.size()) +
                   " vertex colours given for " + std::to_string(block_.vertexCount()) + " vertices");
}

template <class Base>
int BasicText<Base>::vertexCount() {
    Update(0, false);
    return static_cast<int>(block_.vertexCount());
}

template <class Base>
const TextMesh& BasicText<Base>::mesh() {
    Update(0, false);
    return block_.mesh();
}

template <class Base>
int BasicText<Base>::QuadsForCharacters(int characters) {
    Update(0, false);
    return engine::QuadsForCharacters(block_.mesh(), characters);
}

template <class Base>
void BasicText<Base>::Render(RenderContext& ctx) {
    const Affine2D model = this->transform().LocalToWorld();
    if (!Update(ctx.pixelsPerUnit() * MeanScale(model), false)) return;
    const TextMesh& m = block_.mesh();
    if (m.quads.empty()) return;
    TextService* svc = Service();
    pages_.clear();
    for (const TextQuad& q : m.quads)
        if (std::find(pages_.begin(), pages_.end(), q.page) == pages_.end()) pages_.push_back(q.page);
    // A button's pressed or disabled tint multiplies at draw time, so it never resets colours.
    Color tint = Color::White();
    if constexpr (kIsUi<Base>) tint = this->tint;
    for (int page : pages_) {
        Mesh& out = ctx.scratch();
        AppendPageQuads(m, page, out);
        if (!(tint == Color::White()))
            for (Vertex& v : out.vertices)
                v.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        ctx.DrawMesh(svc->PageTexture(page), out, model);
    }
}

template class BasicText<Graphic>;
template class BasicText<ColoredRenderer>;

}  // namespace engine
