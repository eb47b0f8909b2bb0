/*
 * Draws lists of triangles through an SDL renderer in two phases: planning turns batches into
 * vertices and items, then drawing replays those items, whole or inside a clip. A frame runs
 * BeginFrame, PlanClear and PlanList, then DrawFrame; Submit does it all for a single list. For
 * SDL's software renderer, planning swaps slow tinting and scaling for ready-made copies kept in
 * two caches with byte budgets. The counter submits_, raised once per planned list, is the clock
 * that dates copies and marks where frames start. Switching a draw between the plain and copied
 * path can alter pixels, so such areas are collected and added to what a partial frame redraws.
 */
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

// Takes ownership of both pointers; the destructor releases them. If the renderer cannot be
// queried, software_ stays false and batches take the plain geometry path with no tinted or
// stretched copies.
SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The order matters: destroying an SDL renderer also frees its textures, so they must go first,
// and the surface goes last because a software renderer may still be drawing into it.
SdlBackend::~SdlBackend() {
    for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : tinted_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : scaled_) SDL_DestroyTexture(e.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Measures the output in pixels, which on high-DPI displays can differ from the window size. The
// result stays 0 if the query fails.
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

// Draws at once, outside the planned items. The picture on the target is then no longer the last
// planned frame, so dropping keptKnown_ keeps the next BeginFrame from allowing a partial redraw.
void SdlBackend::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(renderer_);
    keptKnown_ = false;
    pendingAll_ = true;
}

namespace {
// A streaming texture of the software renderer is its own surface: locking it reads and writes
// those pixels in place, so tinted and stretched copies are made from the copy already held.
struct Locked {
    SDL_Texture* texture;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    // A null texture and a failed lock both end with pixels null and an error in the log, so users
    // of this type test pixels before touching memory.
    explicit Locked(SDL_Texture* t) : texture(t) {
        void* p = nullptr;
        if (t && SDL_LockTexture(t, nullptr, &p, &pitch) == 0)
            pixels = static_cast<uint8_t*>(p);
        else
            Log::Error(std::string("Render: cannot read a texture copy: ") + SDL_GetError());
    }
    // Unlocks only what was really locked. Scope ends the lock, so blocks that use this type must
    // close before the texture is drawn from or destroyed.
    ~Locked() {
        if (pixels) SDL_UnlockTexture(texture);
    }
    // A copied lock would unlock the same texture twice.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// Four bytes per RGBA pixel. Each side is widened before multiplying, so large sizes do not
// overflow int.
size_t Bytes(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
}  // namespace

// Allows two screens' worth of pixels, within fixed limits: at 1920x1080 that is 2 * 8,294,400 =
// 16,588,800 bytes before clamping. The tinted and the stretched cache are each held to this
// figure separately, and it follows the output size because it is computed afresh on each call.
size_t SdlBackend::copyBudget() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return std::clamp(2 * Bytes(w, h), kMinCopyBudget, kMaxCopyBudget);
}

// Makes sure the entry has a texture of the wanted size, without filling it; a size of zero or
// less means the texture's own size. An existing texture of the right size is reused. The caller
// writes the pixels and then sets the version, so a failure in between never looks up to date.
bool SdlBackend::Make(Entry& e, const Texture& t, int w, int h) {
    if (w <= 0 || h <= 0) w = t.width(), h = t.height();
    // An SDL texture cannot be resized, so one of another size is dropped and created anew below.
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
        // Sweep tests this token to learn that the engine texture is gone.
        e.life = t.lifeToken();
    }
    // Also runs for a reused texture, so a new upload picks up the filter mode in force at that
    // moment.
    SDL_SetTextureScaleMode(e.texture, t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return true;
}

// Missing pixels are refused before the entry is touched. Rows are expected tightly packed, width
// * 4 bytes apart.
bool SdlBackend::Upload(Entry& e, const Texture& t, const uint8_t* pixels) {
    if (!pixels || !Make(e, t)) return false;
    SDL_UpdateTexture(e.texture, nullptr, pixels, t.width() * 4);
    e.version = t.version();
    return true;
}

// Returns the SDL copy of a texture, uploading again only when its version has moved on. The
// lookup creates an empty entry if there was none, so the failure path erases it, along with any
// stale texture. Null tells PlanList to skip the batch.
SDL_Texture* SdlBackend::TextureFor(const Texture& t) {
    Entry& e = cache_[t.id()];
    if (e.texture && e.version == t.version()) return e.texture;
    if (!Upload(e, t, t.pixelData())) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        cache_.erase(t.id());
        return nullptr;
    }
    // Tinted and stretched copies are read from the SDL texture, not from these pixels, so the
    // engine's own copy can be given up here.
    if (releaseUploaded_) t.ReleasePixels();
    return e.texture;
}

// Finds the smallest worthwhile block of the texture that a run of triangles samples, so a tinted
// copy need not cover a whole atlas. The result is also the cache key, and the power-of-two sizes
// make nearby runs more likely to share one. Indices count from base_, the current batch's first
// vertex.
SdlBackend::TintKey SdlBackend::RunBlock(const Texture& t, const uint32_t* ri, int count, uint32_t color) const {
    const int tw = t.width(), th = t.height();
    TintKey whole{t.id(), color, 0, 0, tw, th};
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& uv = verts_[base_ + ri[i]].tex_coord;
        u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x);
        v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
    }
    // The texels covered and one more each side (filtering), widened to a power of two: uvs
    // remapped into such a block land on exactly the same texels.
    auto span = [](float lo, float hi, int size, int& at, int& len) {
        // Worked through for a 256-texel side and uv 0.25 to 0.375: the texels are 64 to 96, the
        // margin makes that 63 to 97, and 34 texels widen to a block of 64 starting at 63.
        const int a = std::max(0, static_cast<int>(std::floor(lo * static_cast<float>(size))) - 1);
        const int b = std::min(size, static_cast<int>(std::ceil(hi * static_cast<float>(size))) + 1);
        int n = 1;
        while (n < b - a) n <<= 1;
        if (n >= size) return false;
        // Widening could run past the far edge, so the block slides back: a start of 200 with
        // length 64 in 256 texels becomes 192.
        at = std::min(a, size - n);
        len = n;
        return true;
    };
    TintKey k = whole;
    // Each axis is narrowed on its own. When span returns false it leaves its outputs alone, so
    // that axis keeps the full extent taken from whole.
    const bool narrowX = span(u0, u1, tw, k.x, k.w);
    const bool narrowY = span(v0, v1, th, k.y, k.h);
    if (!narrowX && !narrowY) return whole;
    // A block of more than half the texture is not worth a copy of its own.
    if (Bytes(k.w, k.h) * 2 > Bytes(tw, th)) return whole;
    return k;
}

// Returns a copy of the key's block already multiplied by the tint, or null when the caller should
// let SDL modulate instead. On success, fresh says the copy was made during this frame, so its
// area may look different from the frame on screen.
SdlBackend::Entry* SdlBackend::TintedFor(const Texture& t, SDL_Texture* source, const TintKey& key, bool& fresh) {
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
        // The size check above guarantees that one copy fits an empty cache, so evicting the least
        // recently used entry ends either with enough room or with an entry this frame already
        // uses.
        while (tintedBytes_ + bytes > budget || tinted_.size() >= 64) {
            auto oldest = tinted_.begin();
            for (auto i = tinted_.begin(); i != tinted_.end(); ++i)
                if (i->second.lastUse < oldest->second.lastUse) oldest = i;
            // Copies drawn in this frame stay: evicting one to make another would remake
            // both every frame (and the frame's planned calls still name them).
            if (oldest == tinted_.end() || oldest->second.lastUse >= frameStart_) return nullptr;
            // Must run before the entry is erased, because it reads where the copy was last drawn.
            Evicting(oldest->second);
            tintedBytes_ -= Bytes(oldest->second.width, oldest->second.height);
            SDL_DestroyTexture(oldest->second.texture);
            tinted_.erase(oldest);
        }
        it = tinted_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    // Stamped before the copy is built, which protects it from eviction by later requests in the
    // same frame.
    e.lastUse = submits_;
    if (e.texture && e.version == t.version()) {
        // A copy built by an earlier list of this frame still counts as fresh, since the frame on
        // screen was drawn without it.
        fresh = e.madeAt >= frameStart_;
        return &e;
    }
    // An entry whose texture changed version is rebuilt in place. The bytes it already accounts
    // for are remembered, so tintedBytes_ can be corrected on success and on failure alike; a new
    // entry starts from 0.
    const size_t before = e.texture ? Bytes(e.width, e.height) : 0;
    bool made = Make(e, t, key.w, key.h);
    if (made) {
        Locked src(source), dst(e.texture);
        made = src.pixels && dst.pixels;
        if (made) {
            // Tints are packed with red in the lowest byte, matching the R, G, B, A byte order of
            // RGBA32, so i & 3 selects the multiplier for each byte.
            const uint32_t m[4] = {color & 255u, (color >> 8) & 255u, (color >> 16) & 255u, color >> 24};
            const size_t rowBytes = static_cast<size_t>(key.w) * 4;
            for (int y = 0; y < key.h; ++y) {
                const uint8_t* in =
                    src.pixels + static_cast<size_t>(key.y + y) * src.pitch + static_cast<size_t>(key.x) * 4;
                uint8_t* out = dst.pixels + static_cast<size_t>(y) * dst.pitch;
                // Adding 127 before dividing rounds to nearest: 200 * 128 gives 25727 / 255 = 100,
                // and a full 255 gives back the tint itself. Both pitches are honoured because
                // locked rows may be padded.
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
    e.madeAt = submits_;
    fresh = true;
    tintedBytes_ += Bytes(e.width, e.height) - before;
    return &e;
}

// Returns a copy of a source rectangle stretched to its final pixel size and tinted, or null to
// draw the ordinary way. Unlike TintedFor, it adds the entry only after the pixels are complete,
// so a failed build leaves nothing in the cache to undo.
SdlBackend::Entry* SdlBackend::PrescaledFor(const Texture& t, SDL_Texture* source, const ScaleKey& key, bool& fresh) {
    auto it = scaled_.find(key);
    if (it != scaled_.end() && it->second.version == t.version()) {
        it->second.lastUse = submits_;
        fresh = it->second.madeAt >= frameStart_;
        return &it->second;
    }
    // Only a new key has to prove itself steady. A key whose texture merely changed version
    // already did, and is rebuilt straight away.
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
    // The stale copy is already gone, so its bytes do not push out others. As with tinted copies,
    // anything used since frameStart_ must stay, because planned items hold its texture pointer.
    while (scaledBytes_ + bytes > budget || scaled_.size() >= 512) {
        auto oldest = scaled_.begin();
        for (auto i = scaled_.begin(); i != scaled_.end(); ++i)
            if (i->second.lastUse < oldest->second.lastUse) oldest = i;
        if (oldest == scaled_.end() || oldest->second.lastUse >= frameStart_) return nullptr;
        Evicting(oldest->second);
        scaledBytes_ -= Bytes(oldest->second.width, oldest->second.height);
        SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
    // The size is that of the destination, so the later draw is one texel per pixel; filtering
    // happens once, here.
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, key.dw, key.dh);
    if (!made) return nullptr;
    bool ok = false;
    {
        // Stretch exactly as the software renderer does for a scaled copy, straight into the
        // new copy, then apply the tint.
        Locked from(source), to(made);
        // These surfaces only wrap the locked memory and do not own it. They are freed before the
        // scope unlocks the textures, and the locks end before a failed copy is destroyed below.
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
            // A white tint would multiply each byte by 255 / 255 and change nothing, so the pass
            // is skipped.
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
    e.madeAt = submits_;
    Entry& kept = scaled_.emplace(key, e).first->second;
    scaledBytes_ += bytes;
    fresh = true;
    return &kept;
}

// Tries to plan two triangles as one plain copy from a stretched texture. It accepts only an
// upright quad with matching upright uvs inside 0 to 1 and a single visible colour. On false no
// item has been added and the caller must draw the triangles itself.
bool SdlBackend::TryPrescaledQuad(const Texture& t, SDL_Texture* source, const uint32_t* q, BlendMode blend) {
    // Our quads come as (a, b, c), (a, c, d) with a top-left, b top-right, c bottom-right.
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const SDL_Vertex* v = verts_.data() + base_;
    const SDL_Vertex &A = v[q[0]], &B = v[q[1]], &C = v[q[2]], &D = v[q[5]];
    // Exact float comparison is intended: the rectangle must be perfectly upright, and the strict
    // less-than tests also reject mirrored and empty quads.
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
    // Truncation has to match SDL's, or the copy would sample other texels. With a 64-texel width,
    // u from 0.25 to 0.5 gives sx 16 and sw 32 - 16 = 16; drawn 32 pixels wide, that is a
    // two-times stretch.
    key.sx = static_cast<int>(u0 * tw);
    key.sy = static_cast<int>(v0 * th);
    key.sw = static_cast<int>(u1 * tw - static_cast<float>(key.sx));
    key.sh = static_cast<int>(v1 * th - static_cast<float>(key.sy));
    SDL_Rect dst{static_cast<int>(A.position.x), static_cast<int>(A.position.y),
                 static_cast<int>(C.position.x - A.position.x), static_cast<int>(C.position.y - A.position.y)};
    key.dw = dst.w;
    key.dh = dst.h;
    // Equal source and destination sizes need no stretching, so they are left to the ordinary
    // path, as are sizes that truncate to nothing.
    if (key.sw <= 0 || key.sh <= 0 || dst.w <= 0 || dst.h <= 0 || (key.sw == dst.w && key.sh == dst.h)) return false;
    key.color = uint32_t(A.color.r) | uint32_t(A.color.g) << 8 | uint32_t(A.color.b) << 16 | uint32_t(A.color.a) << 24;
    bool fresh = false;
    Entry* entry = PrescaledFor(t, source, key, fresh);
    if (!entry) return false;
    SDL_Texture* copy = entry->texture;
    // The tint is already in the copy's pixels, so full tint alpha over an opaque texture means
    // blending would have no effect and can be switched off.
    bool opaque = blend == BlendMode::Alpha && A.color.a == 255 && t.opaque();
    Item item;
    item.kind = Item::kCopy;
    item.texture = copy;
    item.mode = opaque ? SDL_BLENDMODE_NONE : ToSdl(blend);
    item.dst = dst;
    item.bounds = dst;
    items_.push_back(item);
    NoteDrawn(*entry, dst);
    // A copy made this frame replaces what was drawn another way before, so a partial frame has to
    // repaint its area too.
    if (fresh) Changed(dst);
    return true;
}

// Adds one geometry item. It keeps a pointer into the draw list's indices, so the list must stay
// alive and unchanged until DrawItems has run; vertices are stored as an offset because verts_ may
// still grow and move. Bounds are filled in only for a frame that may be drawn in part or for a
// draw from a cached copy, as nothing else reads them.
void SdlBackend::PlanGeometry(SDL_Texture* tex, BlendMode blend, Uint8 minAlpha, const uint32_t* indices, int count,
                              bool opaqueSource, uint32_t vertexBase, uint32_t vertexCount, bool pathChanged,
                              Entry* copy) {
    Item item;
    item.kind = Item::kGeometry;
    item.texture = tex;
    // Blending an opaque texel with alpha 255 changes nothing, and the software renderer's
    // plain copy is many times faster than its blend.
    const bool opaque = blend == BlendMode::Alpha && minAlpha == 255 && (!tex || opaqueSource);
    item.mode = opaque ? SDL_BLENDMODE_NONE : ToSdl(blend);
    item.firstVertex = vertexBase;
    item.vertexCount = vertexCount;
    item.indices = reinterpret_cast<const int*>(indices);
    item.indexCount = static_cast<uint32_t>(count);
    static_assert(sizeof(int) == sizeof(uint32_t));
    items_.push_back(item);
    // Where it lands matters only to a frame drawn in part, or to the next frame when the
    // copy it draws from goes.
    if (!mayDrawPart_ && !copy) return;
    const SDL_Vertex* v = verts_.data() + vertexBase;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& p = v[indices[i]].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // A pixel is drawn when its centre is inside: a pixel of margin holds every rounding.
    const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
    Item& planned = items_.back();
    // For x from 10.2 to 20.7 the box starts at 9 and ends at 22, giving a width of 13.
    planned.bounds = {bx, by, static_cast<int>(std::ceil(x1)) + 1 - bx, static_cast<int>(std::ceil(y1)) + 1 - by};
    if (copy) NoteDrawn(*copy, planned.bounds);
    if (!mayDrawPart_) return;
    if (pathChanged) Changed(planned.bounds);
    if (tex && software_) {
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        NoteStretchedQuads(planned, w, h);
    }
}

// Records the rectangles that DrawFrame must not cut with its clip.
void SdlBackend::NoteStretchedQuads(const Item& item, int texW, int texH) {
    // SDL's software renderer draws two triangles in a row that share an edge and make an
    // upright rectangle as one copy of the texture rectangle. Every such pair is noted (a
    // superset of what SDL picks) unless its texels land on pixels one to one.
    const SDL_Vertex* v = verts_.data() + item.firstVertex;
    const int* idx = item.indices;
    // Steps by one triangle rather than by pairs, since a quad can start at any triangle in the
    // run.
    for (uint32_t t = 0; t + 5 < item.indexCount; t += 3) {
        int k[6] = {idx[t], idx[t + 1], idx[t + 2], idx[t + 3], idx[t + 4], idx[t + 5]};
        int corners[4], n = 0, shared = 0;
        // Gathers the distinct indices of both triangles. A quad such as 0, 1, 2, 0, 2, 3 yields
        // four corners and two repeats; any other count is rejected. Index values are compared,
        // not positions.
        for (int i = 0; i < 6 && n <= 4; ++i) {
            bool seen = false;
            for (int j = 0; j < n; ++j) seen = seen || corners[j] == k[i];
            if (seen)
                ++shared;
            else if (n < 4)
                corners[n++] = k[i];
            else
                n = 5;  // more than four corners: not a quad
        }
        if (n != 4 || shared != 2) continue;
        // Collects the distinct x and y values. An upright rectangle has exactly two of each; a
        // third sets the count to 3 and the pair is dropped.
        float xs[2] = {v[corners[0]].position.x, 0}, ys[2] = {v[corners[0]].position.y, 0};
        int nx = 1, ny = 1;
        for (int i = 1; i < 4; ++i) {
            const SDL_FPoint& p = v[corners[i]].position;
            if (p.x != xs[0] && (nx == 1 || p.x != xs[1])) nx < 2 ? (void)(xs[nx++] = p.x) : (void)(nx = 3);
            if (p.y != ys[0] && (ny == 1 || p.y != ys[1])) ny < 2 ? (void)(ys[ny++] = p.y) : (void)(ny = 3);
        }
        if (nx != 2 || ny != 2) continue;
        const float left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
        const float top = std::min(ys[0], ys[1]), bottom = std::max(ys[0], ys[1]);
        const SDL_Vertex *a = nullptr, *b = nullptr;
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint& p = v[corners[i]].position;
            if (p.x == left && p.y == top) a = &v[corners[i]];
            if (p.x == right && p.y == bottom) b = &v[corners[i]];
        }
        // Two values per axis do not prove a rectangle, as corners may coincide, so both opposite
        // corners must actually be found.
        if (!a || !b) continue;
        const int sx = static_cast<int>(a->tex_coord.x * static_cast<float>(texW));
        const int sy = static_cast<int>(a->tex_coord.y * static_cast<float>(texH));
        const int sw = static_cast<int>(b->tex_coord.x * static_cast<float>(texW) - static_cast<float>(sx));
        const int sh = static_cast<int>(b->tex_coord.y * static_cast<float>(texH) - static_cast<float>(sy));
        // A 16-texel span on 16 pixels is one to one and may be cut anywhere; on 32 pixels it is
        // noted. Mirrored uvs give a negative size and are noted as well.
        if (sw > 0 && sh > 0 && sw == static_cast<int>(right - left) && sh == static_cast<int>(bottom - top)) continue;
        const int bx = static_cast<int>(std::floor(left)) - 1, by = static_cast<int>(std::floor(top)) - 1;
        stretched_.push_back(
            {bx, by, static_cast<int>(std::ceil(right)) + 1 - bx, static_cast<int>(std::ceil(bottom)) + 1 - by});
    }
}

// Grows a single box around the areas that must be repainted. Two distant changes therefore also
// cover everything between them.
void SdlBackend::Changed(const SDL_Rect& r) {
    if (SDL_RectEmpty(&changed_))
        changed_ = r;
    else
        SDL_UnionRect(&changed_, &r, &changed_);
}

// Call this before a copy is destroyed to make room. A copy not used since the shown frame began
// has no effect on the screen. If its drawn area was recorded for that frame, only that area is
// repainted; otherwise the whole frame is.
void SdlBackend::Evicting(const Entry& e) {
    // Draws from it in the frame on screen come out slightly different by another path.
    if (e.lastUse < shownStart_) return;
    if (e.drawnIn == shownStart_ && !SDL_RectEmpty(&e.drawn))
        Changed(e.drawn);
    else
        changeAll_ = true;
}

// The frame's start number serves as its identity: the first draw in a frame replaces the box left
// by an older one, and later draws extend it.
void SdlBackend::NoteDrawn(Entry& copy, const SDL_Rect& bounds) {
    if (copy.drawnIn != frameStart_) {
        copy.drawn = bounds;
        copy.drawnIn = frameStart_;
    } else {
        SDL_UnionRect(&copy.drawn, &bounds, &copy.drawn);
    }
}

// Take a quad from x 10.6 to 20.4. SDL would start it at 10 with width 9, covering columns 10 to
// 18, while a neighbouring triangle starts at 20, leaving column 19 bare. With the corners cut to
// 10 and 20 first, the width is 10 and the gap closes. The vertices change in place, so copies
// taken later inherit the cut positions.
void SdlBackend::SnapUprightQuads(const uint32_t* bi, uint32_t tris) {
    // The software renderer cuts triangle corners to whole pixels but draws an upright quad as
    // a rectangle whose width is cut separately, which can leave a one-pixel seam beside a
    // neighbouring triangle. Cutting the quad's corners the same way first makes them agree.
    for (uint32_t t = 0; t + 1 < tris; ++t) {
        const uint32_t* q = bi + t * 3;
        if (q[3] != q[0] || q[4] != q[2]) continue;
        SDL_Vertex* v = verts_.data() + base_;
        SDL_FPoint &a = v[q[0]].position, &b = v[q[1]].position, &c = v[q[2]].position, &d = v[q[5]].position;
        if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x) continue;
        for (SDL_FPoint* p : {&a, &b, &c, &d}) {
            p->x = std::trunc(p->x);
            p->y = std::trunc(p->y);
        }
        ++t;  // the pair is done
    }
}

// Turns one draw list into items appended to the current frame; BeginFrame must have run before.
// Several lists may belong to one frame, which is why copies are compared with frameStart_ rather
// than with submits_ alone.
void SdlBackend::PlanList(const DrawList& list) {
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const int h = height();
    ++submits_;
    for (const DrawList::Batch& b : list.batches()) {
        if (b.indexCount == 0) continue;
        // Batch indices count from the batch's own first vertex, so base_ is what turns them into
        // positions in verts_.
        base_ = static_cast<uint32_t>(verts_.size());
        verts_.resize(base_ + b.vertexCount);
        SDL_Vertex* bv = verts_.data() + base_;
        Uint8 minAlpha = 255;
        for (uint32_t i = 0; i < b.vertexCount; ++i) {
            const Vertex& v = verts[b.firstVertex + i];
            SDL_Vertex& s = bv[i];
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
        // Without the software renderer, or without a texture, there is nothing to gain from
        // copies, so the batch goes in as a single item.
        if (!software_ || !tex) {
            PlanGeometry(tex, b.blend, minAlpha, bi, static_cast<int>(b.indexCount), b.texture && b.texture->opaque(),
                         base_, b.vertexCount, false);
            continue;
        }
        // The software renderer modulates colour many times slower than it copies. Runs of
        // triangles sharing one tint draw from a tinted copy of the texture instead.
        auto packed = [&](uint32_t i) {
            const SDL_Color& c = verts_[base_ + i].color;
            return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
        };
        constexpr uint32_t kWhite = 0xFFFFFFFFu,
                           kMixed = 0;  // 0 (clear black) never needs drawing tinted
        const float texW = static_cast<float>(b.texture->width()), texH = static_cast<float>(b.texture->height());
        // Gives the tint shared by a triangle's three corners, or kMixed when they differ or the
        // triangle samples less than a texel. kMixed runs are drawn with their vertex colours as
        // they stand.
        auto triColor = [&](uint32_t t) {
            const SDL_Vertex &p = verts_[base_ + bi[t * 3]], &q = verts_[base_ + bi[t * 3 + 1]],
                             &r = verts_[base_ + bi[t * 3 + 2]];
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
        const uint32_t batchBase = base_;
        uint32_t runStart = 0, runColor = kMixed;
        // Plans the triangles from runStart up to end, and does nothing for an empty run. It uses
        // a tinted copy if one is available and otherwise falls back to modulated geometry.
        auto flushRun = [&](uint32_t end) {
            if (end <= runStart) return;
            const uint32_t* ri = bi + runStart * 3;
            int count = static_cast<int>((end - runStart) * 3);
            SDL_Texture* tinted = nullptr;
            Entry* copy = nullptr;
            TintKey block{};
            bool fresh = false;
            if (runColor != kWhite && runColor != kMixed) {
                block = RunBlock(*b.texture, ri, count, runColor);
                copy = TintedFor(*b.texture, tex, block, fresh);
                if (copy) tinted = copy->texture;
            }
            if (!tinted) {
                // A run of one tint knows its exact alpha; a mixed run has to use the lowest alpha
                // of the whole batch, which can only make the opaque shortcut rarer.
                PlanGeometry(tex, b.blend, runColor == kMixed ? minAlpha : Uint8(runColor >> 24), ri, count,
                             b.texture->opaque(), batchBase, b.vertexCount, false);
                return;
            }
            // The run's vertices again, in white and (the copy being of a block) with their uvs
            // moved into the block.
            uint32_t lo = ri[0], hi = ri[0];
            for (int i = 1; i < count; ++i) {
                lo = std::min(lo, ri[i]);
                hi = std::max(hi, ri[i]);
            }
            const bool partX = block.w != b.texture->width(), partY = block.h != b.texture->height();
            const float bx = static_cast<float>(block.x), by = static_cast<float>(block.y);
            const float bw = static_cast<float>(block.w), bh = static_cast<float>(block.h);
            // If white is 100 and lo is 4, the base passed below is 96, so index 4 reads vertex
            // 100. The batch itself already sits in verts_, so white is larger than lo and the
            // subtraction cannot wrap.
            const uint32_t white = static_cast<uint32_t>(verts_.size());
            verts_.resize(white + (hi - lo + 1));
            for (uint32_t i = lo; i <= hi; ++i) {
                SDL_Vertex& w = verts_[white + (i - lo)];
                w = verts_[batchBase + i];
                w.color = {255, 255, 255, 255};
                // In a 256-texel texture with a block at 63 of width 64, u 0.25 is texel 64 and
                // becomes (64 - 63) / 64 = 0.015625, which is texel 1 of the block.
                if (partX) w.tex_coord.x = (w.tex_coord.x * texW - bx) / bw;
                if (partY) w.tex_coord.y = (w.tex_coord.y * texH - by) / bh;
            }
            // Based `lo` vertices early, the run's own indices land on the white copies.
            PlanGeometry(tinted, b.blend, 255, ri, count, b.texture->opaque() && (runColor >> 24) == 255, white - lo,
                         hi + 1, fresh, copy);
        };
        // Scaled quads that come back frame after frame draw from stretched copies; what is
        // left goes in runs of one tint, in the original order.
        for (uint32_t t = 0; t < tris;) {
            if (t + 1 < tris && TryPrescaledQuad(*b.texture, tex, bi + t * 3, b.blend)) {
                flushRun(t);
                // The quad has been planned as a copy, so the next run starts behind its two
                // triangles.
                runStart = t += 2;
                continue;
            }
            uint32_t c = triColor(t);
            // The first triangle of a run sets its colour; a later one of another colour closes
            // the run and opens the next.
            if (t == runStart) {
                runColor = c;
            } else if (c != runColor) {
                flushRun(t);
                runStart = t;
                runColor = c;
            }
            ++t;
        }
        // Closes the last run, which no change of colour has ended.
        flushRun(tris);
    }
}

// Its bounds cover the whole output, so a clear is never skipped when a partial frame tests items
// against its clip.
void SdlBackend::PlanClear(Color c) {
    Item item;
    item.kind = Item::kClear;
    item.color = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    item.bounds = {0, 0, width(), height()};
    items_.push_back(item);
}

// Resets the plan for a new frame. A null area asks for a full redraw; a given one is honoured
// only with the software renderer and when the target still holds the last planned frame.
void SdlBackend::BeginFrame(const SDL_Rect* area) {
    mayDrawPart_ = area && keptKnown_ && software_;
    if (area) area_ = *area;
    verts_.clear();
    items_.clear();
    stretched_.clear();
    changed_ = {};
    changeAll_ = false;
    // The old start must be saved before it is replaced. The new one is submits_ + 1 because
    // PlanList raises the counter before it dates anything.
    shownStart_ = frameStart_;
    frameStart_ = submits_ + 1;
}

// Replays the planned items in order, skipping those outside the clip. A clip is passed only for
// frames planned with mayDrawPart_, since otherwise geometry bounds may not have been filled in. A
// failed draw is logged and the rest still run.
void SdlBackend::DrawItems(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
    for (const Item& item : items_) {
        if (clip && !SDL_HasIntersection(&item.bounds, clip)) continue;
        int rc = 0;
        switch (item.kind) {
            case Item::kClear:
                SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
                if (clip) {
                    // A clear ignores the clip rectangle: fill the area instead.
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                    rc = SDL_RenderFillRect(renderer_, clip);
                } else {
                    rc = SDL_RenderClear(renderer_);
                }
                break;
            case Item::kCopy:
                // Set before each draw because blend mode belongs to the texture, and one texture
                // can serve items with different modes.
                SDL_SetTextureBlendMode(item.texture, item.mode);
                rc = SDL_RenderCopy(renderer_, item.texture, nullptr, &item.dst);
                break;
            case Item::kGeometry:
                if (item.texture)
                    SDL_SetTextureBlendMode(item.texture, item.mode);
                else
                    SDL_SetRenderDrawBlendMode(renderer_, item.mode);
                rc = SDL_RenderGeometry(renderer_, item.texture, verts_.data() + item.firstVertex,
                                        static_cast<int>(item.vertexCount), item.indices,
                                        static_cast<int>(item.indexCount));
                break;
        }
        if (rc != 0) Log::Error(std::string("Render: drawing failed: ") + SDL_GetError());
    }
    // The clip is renderer state and would otherwise carry over into later drawing.
    if (clip) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Draws the planned frame and returns the area it covered, which may be empty; partial tells
// whether the rest of the target was left as it was. The requested area is joined with the changed
// one, widened over stretched quads and cut to the screen.
SDL_Rect SdlBackend::DrawFrame(bool& partial) {
    const SDL_Rect whole{0, 0, width(), height()};
    SDL_Rect clip = whole;
    partial = false;
    if (mayDrawPart_ && !changeAll_) {
        clip = area_;
        if (!SDL_RectEmpty(&changed_)) SDL_UnionRect(&clip, &changed_, &clip);
        // A stretched copy the area cuts through is drawn whole, and so is what lies under it.
        for (bool grown = true; grown && !SDL_RectEmpty(&clip);) {
            grown = false;
            for (const SDL_Rect& q : stretched_) {
                SDL_Rect both;
                // Quads outside the clip or wholly inside it need nothing. With a clip of 0 to 10
                // and a quad from 8 to 30, the clip grows to 30 and may now cut another quad,
                // hence the repeated passes. They end because each growth takes in a whole quad.
                if (!SDL_IntersectRect(&q, &clip, &both) || SDL_RectEquals(&both, &q)) continue;
                SDL_UnionRect(&clip, &q, &clip);
                grown = true;
            }
        }
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&clip, &whole, &inside)) inside = {};
        clip = inside;
        // An area that has grown to the full output is drawn as an ordinary full frame without a
        // clip.
        partial = !SDL_RectEquals(&clip, &whole);
    }
    if (partial) {
        if (!SDL_RectEmpty(&clip)) DrawItems(&clip);
        // Areas add up over frames until TakeShownArea collects them; once everything is pending
        // there is no need to track parts.
        if (!pendingAll_ && !SDL_RectEmpty(&clip)) {
            if (SDL_RectEmpty(&pending_))
                pending_ = clip;
            else
                SDL_UnionRect(&pending_, &clip, &pending_);
        }
    } else {
        DrawItems(nullptr);
        pendingAll_ = true;
    }
    keptKnown_ = true;
    // Compares a distance, not a multiple of 60, because a frame with several lists can step over
    // the exact number.
    if (submits_ - swept_ >= 60) Sweep();
    return clip;
}

// Plans and draws one list immediately, over whatever the target holds. The next frame may then
// not be drawn in part, and the whole output counts as pending.
void SdlBackend::Submit(const DrawList& list) {
    BeginFrame(nullptr);
    PlanList(list);
    DrawItems(nullptr);
    keptKnown_ = false;
    pendingAll_ = true;
    if (submits_ % 60 == 0) Sweep();
}

// Frees textures whose owner is gone and copies unused for more than 120 submits. It must run
// after drawing, because planned items hold raw texture pointers.
void SdlBackend::Sweep() {
    swept_ = submits_;
    // This cache goes first: the two loops below take a texture missing from it as the sign that
    // its copies are dead too.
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
            // The byte totals must drop with each erased copy, or the caches would seem full and
            // stop accepting new ones.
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

// Fills the vector with tightly packed RGBA rows, top row first. It is resized even when reading
// fails, so its contents count only if the result is true.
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

namespace engine {

// Hands over what has been drawn since the last call and starts collecting afresh, so each area is
// reported once. True means only area needs showing, and it may be empty; false means the whole
// output does, and area should then be ignored.
bool SdlBackend::TakeShownArea(SDL_Rect& area) {
    const bool part = !pendingAll_;
    area = pending_;
    pending_ = {};
    pendingAll_ = false;
    return part;
}

}  // namespace engine
