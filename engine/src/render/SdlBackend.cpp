#include "SdlBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_BlendMode ToSdl(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }
}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {}

SdlBackend::~SdlBackend() {
    for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlBackend::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlBackend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlBackend::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlBackend::TextureFor(const Texture& t) {
    Entry& e = cache_[t.id()];
    if (e.texture && e.version == t.version()) return e.texture;
    if (e.texture && (e.width != t.width() || e.height != t.height())) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (!e.texture) {
            Log::Error("Render: cannot create a " + std::to_string(t.width()) + "x" + std::to_string(t.height()) +
                       " texture for '" + t.name() + "': " + SDL_GetError());
            cache_.erase(t.id());
            return nullptr;
        }
        e.width = t.width();
        e.height = t.height();
        e.life = t.lifeToken();
    }
    SDL_UpdateTexture(e.texture, nullptr, t.pixelData(), t.width() * 4);
    e.version = t.version();
    return e.texture;
}

void SdlBackend::Submit(const DrawList& list) {
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const int h = height();
    for (const DrawList::Batch& b : list.batches()) {
        if (b.indexCount == 0) continue;
        scratch_.resize(b.vertexCount);
        Uint8 minAlpha = 255;
        for (uint32_t i = 0; i < b.vertexCount; ++i) {
            const Vertex& v = verts[b.firstVertex + i];
            SDL_Vertex& s = scratch_[i];
            // Engine pixels are y-up and uv is bottom-up; SDL is top-down for both.
            s.position = {v.position.x, static_cast<float>(h) - v.position.y};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {v.uv.x, 1.0f - v.uv.y};
            minAlpha = std::min(minAlpha, s.color.a);
        }
        SDL_Texture* tex = nullptr;
        if (b.texture) {
            tex = TextureFor(*b.texture);
            if (!tex) continue;
            SDL_SetTextureScaleMode(tex, b.texture->filterMode == FilterMode::Point ? SDL_ScaleModeNearest
                                                                                   : SDL_ScaleModeLinear);
            // Blending an opaque texel with alpha 255 changes nothing, and the software
            // renderer's plain copy is many times faster than its blend.
            bool opaque = b.blend == BlendMode::Alpha && minAlpha == 255 && b.texture->opaque();
            SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : ToSdl(b.blend));
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, ToSdl(b.blend));
        }
        static_assert(sizeof(int) == sizeof(uint32_t));
        if (SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(b.vertexCount),
                               reinterpret_cast<const int*>(idx.data() + b.firstIndex),
                               static_cast<int>(b.indexCount)) != 0) {
            Log::Error(std::string("Render: drawing failed: ") + SDL_GetError());
        }
    }
    if (++submits_ % 60 == 0) Sweep();
}

void SdlBackend::Sweep() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.life.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlBackend::ReadPixels(std::vector<uint8_t>& rgba) {
    int w = width(), h = height();
    rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        Log::Error(std::string("Render: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
