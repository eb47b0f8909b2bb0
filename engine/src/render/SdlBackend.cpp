#include "SdlBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlBackend::~SdlBackend() {
    for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : tinted_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : scaled_) SDL_DestroyTexture(e.texture);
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

namespace {
// A streaming texture of the software renderer is its own surface: locking it reads and writes
// those pixels in place, so tinted and stretched copies are made from the copy already held.
struct Locked {
    SDL_Texture* texture;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    explicit Locked(SDL_Texture* t) : texture(t) {
        void* p = nullptr;
        if (t && SDL_LockTexture(t, nullptr, &p, &pitch) == 0)
            pixels = static_cast<uint8_t*>(p);
        else
            Log::Error(std::string("Render: cannot read a texture copy: ") + SDL_GetError());
    }
    ~Locked() {
        if (pixels) SDL_UnlockTexture(texture);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

size_t Bytes(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
}  // namespace

size_t SdlBackend::copyBudget() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return std::clamp(3 * Bytes(w, h), kMinCopyBudget, kMaxCopyBudget);
}

bool SdlBackend::Make(Entry& e, const Texture& t, int w, int h) {
    if (w <= 0 || h <= 0) w = t.width(), h = t.height();
    if (e.texture && (e.width != w || e.height != h)) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        // The software renderer's copies stream, so they can be read back for tinted and
        // stretched copies; for it both kinds are the same surface.
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                      software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!e.texture) {
            Log::Error("Render: cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " texture for '" +
                       t.name() + "': " + SDL_GetError());
            return false;
        }
        e.width = w;
        e.height = h;
        e.life = t.lifeToken();
    }
    SDL_SetTextureScaleMode(e.texture, t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return true;
}

bool SdlBackend::Upload(Entry& e, const Texture& t, const uint8_t* pixels) {
    if (!pixels || !Make(e, t)) return false;
    SDL_UpdateTexture(e.texture, nullptr, pixels, t.width() * 4);
    e.version = t.version();
    return true;
}

SDL_Texture* SdlBackend::TextureFor(const Texture& t) {
    Entry& e = cache_[t.id()];
    if (e.texture && e.version == t.version()) return e.texture;
    if (!Upload(e, t, t.pixelData())) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        cache_.erase(t.id());
        return nullptr;
    }
    if (releaseUploaded_) t.ReleasePixels();
    return e.texture;
}

SdlBackend::TintKey SdlBackend::RunBlock(const Texture& t, const uint32_t* ri, int count, uint32_t color) const {
    const int tw = t.width(), th = t.height();
    TintKey whole{t.id(), color, 0, 0, tw, th};
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& uv = scratch_[ri[i]].tex_coord;
        u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x);
        v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
    }
    // The texels covered and one more each side (filtering), widened to a power of two: uvs
    // remapped into such a block land on exactly the same texels.
    auto span = [](float lo, float hi, int size, int& at, int& len) {
        const int a = std::max(0, static_cast<int>(std::floor(lo * static_cast<float>(size))) - 1);
        const int b = std::min(size, static_cast<int>(std::ceil(hi * static_cast<float>(size))) + 1);
        int n = 1;
        while (n < b - a) n <<= 1;
        if (n >= size) return false;
        at = std::min(a, size - n);
        len = n;
        return true;
    };
    TintKey k = whole;
    const bool narrowX = span(u0, u1, tw, k.x, k.w);
    const bool narrowY = span(v0, v1, th, k.y, k.h);
    if (!narrowX && !narrowY) return whole;
    // A block of more than half the texture is not worth a copy of its own.
    if (Bytes(k.w, k.h) * 2 > Bytes(tw, th)) return whole;
    return k;
}

SDL_Texture* SdlBackend::TintedFor(const Texture& t, SDL_Texture* source, const TintKey& key) {
    const uint32_t color = key.color;
    auto it = tinted_.find(key);
    const size_t budget = copyBudget();
    if (it == tinted_.end()) {
        // A colour that changes every frame (a fade) would make a copy per frame: wait until
        // the same tint comes back in a later submit, and keep only a bounded number of copies.
        if (!asked_.Steady(key, submits_, 1)) return nullptr;
        asked_.Forget(key);
        const size_t bytes = Bytes(key.w, key.h);
        // A huge texture is modulated as it is.
        if (bytes > std::min(kLargestCopy, budget)) return nullptr;
        while (tintedBytes_ + bytes > budget || tinted_.size() >= 64) {
            auto oldest = tinted_.begin();
            for (auto i = tinted_.begin(); i != tinted_.end(); ++i)
                if (i->second.lastUse < oldest->second.lastUse) oldest = i;
            // Copies drawn in this submit stay: evicting one to make another would remake
            // both every frame.
            if (oldest == tinted_.end() || oldest->second.lastUse == submits_) return nullptr;
            tintedBytes_ -= Bytes(oldest->second.width, oldest->second.height);
            SDL_DestroyTexture(oldest->second.texture);
            tinted_.erase(oldest);
        }
        it = tinted_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    e.lastUse = submits_;
    if (e.texture && e.version == t.version()) return e.texture;
    const size_t before = e.texture ? Bytes(e.width, e.height) : 0;
    bool made = Make(e, t, key.w, key.h);
    if (made) {
        Locked src(source), dst(e.texture);
        made = src.pixels && dst.pixels;
        if (made) {
            const uint32_t m[4] = {color & 255u, (color >> 8) & 255u, (color >> 16) & 255u, color >> 24};
            const size_t rowBytes = static_cast<size_t>(key.w) * 4;
            for (int y = 0; y < key.h; ++y) {
                const uint8_t* in =
                    src.pixels + static_cast<size_t>(key.y + y) * src.pitch + static_cast<size_t>(key.x) * 4;
                uint8_t* out = dst.pixels + static_cast<size_t>(y) * dst.pitch;
                for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>((in[i] * m[i & 3] + 127) / 255);
            }
        }
    }
    if (!made) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        tintedBytes_ -= before;
        tinted_.erase(it);
        return nullptr;
    }
    e.version = t.version();
    tintedBytes_ += Bytes(e.width, e.height) - before;
    return e.texture;
}

SDL_Texture* SdlBackend::PrescaledFor(const Texture& t, SDL_Texture* source, const ScaleKey& key) {
    auto it = scaled_.find(key);
    if (it != scaled_.end() && it->second.version == t.version()) {
        it->second.lastUse = submits_;
        return it->second.texture;
    }
    if (it == scaled_.end()) {
        if (!askedScaled_.Steady(key, submits_, kSteadyScaleSubmits)) return nullptr;
        askedScaled_.Forget(key);
    }
    const size_t bytes = Bytes(key.dw, key.dh), budget = copyBudget();
    if (bytes > std::min(kLargestCopy, budget)) return nullptr;  // a huge quad: not worth keeping
    if (it != scaled_.end()) {                                   // the texture changed: the stale copy goes first
        scaledBytes_ -= Bytes(it->second.width, it->second.height);
        SDL_DestroyTexture(it->second.texture);
        scaled_.erase(it);
    }
    while (scaledBytes_ + bytes > budget || scaled_.size() >= 512) {
        auto oldest = scaled_.begin();
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i)
            if (i->second.lastUse < oldest->second.lastUse) oldest = i;
        if (oldest == scaled_.end() || oldest->second.lastUse == submits_) return nullptr;
        scaledBytes_ -= Bytes(oldest->second.width, oldest->second.height);
        SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, key.dw, key.dh);
    if (!made) return nullptr;
    bool ok = false;
    {
        // Stretch exactly as the software renderer does for a scaled copy, straight into the
        // new copy, then apply the tint.
        Locked from(source), to(made);
        SDL_Surface* src = from.pixels ? SDL_CreateRGBSurfaceWithFormatFrom(from.pixels, t.width(), t.height(), 32,
                                                                            from.pitch, SDL_PIXELFORMAT_RGBA32)
                                       : nullptr;
        SDL_Surface* dst = to.pixels ? SDL_CreateRGBSurfaceWithFormatFrom(to.pixels, key.dw, key.dh, 32, to.pitch,
                                                                          SDL_PIXELFORMAT_RGBA32)
                                     : nullptr;
        if (src && dst) {
            SDL_Rect sr{key.sx, key.sy, key.sw, key.sh};
            ok = (t.filterMode == FilterMode::Point ? SDL_SoftStretch(src, &sr, dst, nullptr)
                                                    : SDL_SoftStretchLinear(src, &sr, dst, nullptr)) == 0;
            if (ok && key.color != 0xFFFFFFFFu) {
                const uint32_t m[4] = {key.color & 255u, (key.color >> 8) & 255u, (key.color >> 16) & 255u,
                                       key.color >> 24};
                for (int y = 0; y < key.dh; ++y) {
                    uint8_t* row = static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(y) * dst->pitch;
                    for (int i = 0; i < key.dw * 4; ++i) row[i] = static_cast<uint8_t>((row[i] * m[i & 3] + 127) / 255);
                }
            }
        }
        if (src) SDL_FreeSurface(src);
        if (dst) SDL_FreeSurface(dst);
    }
    if (!ok) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    Entry e;
    e.texture = made;
    e.version = t.version();
    e.width = key.dw;
    e.height = key.dh;
    e.lastUse = submits_;
    scaled_.emplace(key, e);
    scaledBytes_ += bytes;
    return made;
}

bool SdlBackend::TryPrescaledQuad(const Texture& t, SDL_Texture* source, const uint32_t* q, BlendMode blend) {
    // Our quads come as (a, b, c), (a, c, d) with a top-left, b top-right, c bottom-right.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const SDL_Vertex &A = scratch_[q[0]], &B = scratch_[q[1]], &C = scratch_[q[2]], &D = scratch_[q[5]];
    if (A.position.y != B.position.y || B.position.x != C.position.x || C.position.y != D.position.y ||
        D.position.x != A.position.x || !(A.position.x < B.position.x) || !(A.position.y < D.position.y))
        return false;
    const float u0 = A.tex_coord.x, v0 = A.tex_coord.y, u1 = C.tex_coord.x, v1 = C.tex_coord.y;
    if (B.tex_coord.x != u1 || B.tex_coord.y != v0 || D.tex_coord.x != u0 || D.tex_coord.y != v1 || !(u0 < u1) ||
        !(v0 < v1) || u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1)
        return false;
    auto same = [](const SDL_Color& x, const SDL_Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    if (!same(A.color, B.color) || !same(A.color, C.color) || !same(A.color, D.color) || A.color.a == 0) return false;
    // The integer rectangles the software renderer derives from the quad.
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    ScaleKey key;
    key.texture = t.id();
    key.sx = static_cast<int>(u0 * tw);
    key.sy = static_cast<int>(v0 * th);
    key.sw = static_cast<int>(u1 * tw - static_cast<float>(key.sx));
    key.sh = static_cast<int>(v1 * th - static_cast<float>(key.sy));
    SDL_Rect dst{static_cast<int>(A.position.x), static_cast<int>(A.position.y),
                 static_cast<int>(C.position.x - A.position.x), static_cast<int>(C.position.y - A.position.y)};
    key.dw = dst.w;
    key.dh = dst.h;
    if (key.sw <= 0 || key.sh <= 0 || dst.w <= 0 || dst.h <= 0 || (key.sw == dst.w && key.sh == dst.h)) return false;
    key.color = uint32_t(A.color.r) | uint32_t(A.color.g) << 8 | uint32_t(A.color.b) << 16 | uint32_t(A.color.a) << 24;
    SDL_Texture* copy = PrescaledFor(t, source, key);
    if (!copy) return false;
    bool opaque = blend == BlendMode::Alpha && A.color.a == 255 && t.opaque();
    SDL_SetTextureBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : ToSdl(blend));
    if (SDL_RenderCopy(renderer_, copy, nullptr, &dst) != 0)
        Log::Error(std::string("Render: drawing failed: ") + SDL_GetError());
    return true;
}

void SdlBackend::Draw(SDL_Texture* tex, BlendMode blend, Uint8 minAlpha, const uint32_t* indices, int count,
                      bool opaqueSource) {
    if (tex) {
        // Blending an opaque texel with alpha 255 changes nothing, and the software
        // renderer's plain copy is many times faster than its blend.
        bool opaque = blend == BlendMode::Alpha && minAlpha == 255 && opaqueSource;
        SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : ToSdl(blend));
    } else {
        bool opaque = blend == BlendMode::Alpha && minAlpha == 255;
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : ToSdl(blend));
    }
    static_assert(sizeof(int) == sizeof(uint32_t));
    if (SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(scratch_.size()),
                           reinterpret_cast<const int*>(indices), count) != 0)
        Log::Error(std::string("Render: drawing failed: ") + SDL_GetError());
}

void SdlBackend::SnapUprightQuads(const uint32_t* bi, uint32_t tris) {
    // The software renderer cuts triangle corners to whole pixels but draws an upright quad as
    // a rectangle whose width is cut separately, which can leave a one-pixel seam beside a
    // neighbouring triangle. Cutting the quad's corners the same way first makes them agree.
    for (uint32_t t = 0; t + 1 < tris; ++t) {
        const uint32_t* q = bi + t * 3;
        if (q[3] != q[0] || q[4] != q[2]) continue;
        SDL_FPoint &a = scratch_[q[0]].position, &b = scratch_[q[1]].position, &c = scratch_[q[2]].position,
                   &d = scratch_[q[5]].position;
        if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x) continue;
        for (SDL_FPoint* p : {&a, &b, &c, &d}) {
            p->x = std::trunc(p->x);
            p->y = std::trunc(p->y);
        }
        ++t;  // the pair is done
    }
}

void SdlBackend::Submit(const DrawList& list) {
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const int h = height();
    ++submits_;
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
        const uint32_t* bi = idx.data() + b.firstIndex;
        if (software_) SnapUprightQuads(bi, b.indexCount / 3);
        SDL_Texture* tex = nullptr;
        if (b.texture) {
            tex = TextureFor(*b.texture);
            if (!tex) continue;
        }
        if (!software_ || !tex) {
            Draw(tex, b.blend, minAlpha, bi, static_cast<int>(b.indexCount), b.texture && b.texture->opaque());
            continue;
        }
        // The software renderer modulates colour many times slower than it copies. Runs of
        // triangles sharing one tint draw from a tinted copy of the texture instead.
        auto packed = [&](uint32_t i) {
            const SDL_Color& c = scratch_[i].color;
            return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
        };
        constexpr uint32_t kWhite = 0xFFFFFFFFu,
                           kMixed = 0;  // 0 (clear black) never needs drawing tinted
        const float texW = static_cast<float>(b.texture->width()), texH = static_cast<float>(b.texture->height());
        auto triColor = [&](uint32_t t) {
            const SDL_Vertex &p = scratch_[bi[t * 3]], &q = scratch_[bi[t * 3 + 1]], &r = scratch_[bi[t * 3 + 2]];
            // Less than a texel of texture reads as a plain fill of the vertex colour in the
            // software renderer, so such slivers keep their colour.
            float du = std::max({p.tex_coord.x, q.tex_coord.x, r.tex_coord.x}) -
                       std::min({p.tex_coord.x, q.tex_coord.x, r.tex_coord.x});
            float dv = std::max({p.tex_coord.y, q.tex_coord.y, r.tex_coord.y}) -
                       std::min({p.tex_coord.y, q.tex_coord.y, r.tex_coord.y});
            if (du * texW < 1.0f || dv * texH < 1.0f) return kMixed;
            uint32_t c = packed(bi[t * 3]);
            return packed(bi[t * 3 + 1]) == c && packed(bi[t * 3 + 2]) == c ? c : kMixed;
        };
        const uint32_t tris = b.indexCount / 3;
        uint32_t runStart = 0, runColor = kMixed;
        auto flushRun = [&](uint32_t end) {
            if (end <= runStart) return;
            const uint32_t* ri = bi + runStart * 3;
            int count = static_cast<int>((end - runStart) * 3);
            SDL_Texture* tinted = nullptr;
            TintKey block{};
            if (runColor != kWhite && runColor != kMixed) {
                block = RunBlock(*b.texture, ri, count, runColor);
                tinted = TintedFor(*b.texture, tex, block);
            }
            if (!tinted) {
                Draw(tex, b.blend, runColor == kMixed ? minAlpha : Uint8(runColor >> 24), ri, count,
                     b.texture->opaque());
                return;
            }
            // The copy is of a block: uvs move into it (shared vertices once each, from the
            // saved originals) and come back after.
            const bool partX = block.w != b.texture->width(), partY = block.h != b.texture->height();
            const bool part = partX || partY;
            if (part) {
                uvSave_.resize(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i) uvSave_[i] = scratch_[ri[i]].tex_coord;
                const float bx = static_cast<float>(block.x), by = static_cast<float>(block.y);
                const float bw = static_cast<float>(block.w), bh = static_cast<float>(block.h);
                for (int i = 0; i < count; ++i) {
                    SDL_FPoint& uv = scratch_[ri[i]].tex_coord;
                    if (partX) uv.x = (uvSave_[i].x * texW - bx) / bw;
                    if (partY) uv.y = (uvSave_[i].y * texH - by) / bh;
                }
            }
            for (int i = 0; i < count; ++i) scratch_[ri[i]].color = {255, 255, 255, 255};
            Draw(tinted, b.blend, 255, ri, count, b.texture->opaque() && (runColor >> 24) == 255);
            for (int i = 0; i < count; ++i) {
                SDL_Color& c = scratch_[ri[i]].color;
                c = {Uint8(runColor), Uint8(runColor >> 8), Uint8(runColor >> 16), Uint8(runColor >> 24)};
            }
            if (part)
                for (int i = 0; i < count; ++i) scratch_[ri[i]].tex_coord = uvSave_[i];
        };
        // Scaled quads that come back frame after frame draw from stretched copies; what is
        // left goes in runs of one tint, in the original order.
        for (uint32_t t = 0; t < tris;) {
            if (t + 1 < tris && TryPrescaledQuad(*b.texture, tex, bi + t * 3, b.blend)) {
                flushRun(t);
                runStart = t += 2;
                continue;
            }
            uint32_t c = triColor(t);
            if (t == runStart) {
                runColor = c;
            } else if (c != runColor) {
                flushRun(t);
                runStart = t;
                runColor = c;
            }
            ++t;
        }
        flushRun(tris);
    }
    if (submits_ % 60 == 0) Sweep();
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
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (cache_.find(it->first.texture) == cache_.end() || submits_ - it->second.lastUse > 120) {
            scaledBytes_ -= static_cast<size_t>(it->second.width) * it->second.height * 4;
            SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = tinted_.begin(); it != tinted_.end();) {
        auto life = cache_.find(it->first.texture);
        if (life == cache_.end() || submits_ - it->second.lastUse > 120) {
            tintedBytes_ -= static_cast<size_t>(it->second.width) * it->second.height * 4;
            SDL_DestroyTexture(it->second.texture);
            it = tinted_.erase(it);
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
