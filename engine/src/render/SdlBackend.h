#pragma once
// The one place that turns a DrawList into SDL_RenderGeometry calls. Owns the renderer, the
// per-target GPU copies of textures and (offscreen) the surface drawn into.
//
// A list is first planned (vertices converted, the path of every triangle chosen: plain,
// tinted copy, stretched copy) and then drawn. A whole frame can be planned before any of it
// is drawn, so a target that keeps its pixels redraws only an area of it: everything is
// planned every frame (the copies' bookkeeping stays what a full draw would make it) and only
// the calls that touch the area are drawn, clipped to it.
#include <SDL.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

class SdlBackend {
public:
    // Takes ownership of the renderer and of `surface` (may be null).
    SdlBackend(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    bool software() const { return software_; }
    int width() const;
    int height() const;
    // Drawn at once.
    void Clear(Color c);
    void Submit(const DrawList& list);

    // A frame planned whole, then drawn: all of it, or only `area` (SDL pixels, top-down) on
    // the pixels kept from the last frame drawn this way. The area grows to hold whole every
    // stretched copy it touches (a clipped stretch samples differently) and every draw whose
    // path changed since that frame. DrawFrame returns the part drawn; `partial` false when
    // all of it. The lists planned must outlive DrawFrame.
    void BeginFrame(const SDL_Rect* area);
    void PlanClear(Color c);
    void PlanList(const DrawList& list);
    SDL_Rect DrawFrame(bool& partial);
    // What was drawn since the last call: false when all of it may have changed, else true
    // and `area` (empty: nothing).
    bool TakeShownArea(SDL_Rect& area);
    bool ReadPixels(std::vector<uint8_t>& rgba);
    // Drops GPU copies of textures that no longer exist, and tinted copies gone unused.
    void Sweep();
    // After uploading a picture decoded from a file, let its CPU pixels go (Texture::ReleasePixels):
    // this target's copy is then the only one. Tinted and stretched copies read the copy itself.
    void SetReleaseUploadedPixels(bool on) { releaseUploaded_ = on; }
    // Bytes the tinted copies, and the stretched copies, may each hold at the current size.
    size_t copyBudget() const;
    size_t tintedBytes() const { return tintedBytes_; }
    size_t scaledBytes() const { return scaledBytes_; }
    size_t cacheSize() const { return cache_.size(); }
    size_t tintedCacheSize() const { return tinted_.size() + scaled_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::weak_ptr<const void> life;
        uint64_t lastUse = 0;  // submit count, for tinted copies
        uint64_t madeAt = 0;   // submit that (re)made the copy's pixels
        // Copies: where the frame that last planned a draw from it (starting at submit
        // drawnIn) put those draws, so taking the copy away redraws only there.
        SDL_Rect drawn{};
        uint64_t drawnIn = 0;
    };
    // One SDL call of a planned frame.
    struct Item {
        enum Kind : uint8_t { kClear, kGeometry, kCopy } kind = kGeometry;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_Texture* texture = nullptr;
        SDL_Color color{};                          // kClear
        uint32_t firstVertex = 0, vertexCount = 0;  // kGeometry, into verts_
        const int* indices = nullptr;               // kGeometry, the list's, from firstVertex
        uint32_t indexCount = 0;
        SDL_Rect dst{};     // kCopy
        SDL_Rect bounds{};  // the pixels it may touch
    };
    // A tinted copy covers the block of the texture that a run of triangles reads (a glyph
    // page's few words, not the whole page).
    struct TintKey {
        uint64_t texture;
        uint32_t color;
        int x, y, w, h;  // the block, in texels from the top-left
        bool operator==(const TintKey&) const = default;
    };
    struct TintHash {
        size_t operator()(const TintKey& k) const {
            uint64_t h = k.texture * 0x9E3779B97F4A7C15ULL ^ k.color;
            for (int v : {k.x, k.y, k.w, k.h}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ULL;
            return static_cast<size_t>(h);
        }
    };

    // Which keys were asked for lately, in a fixed table, so asking allocates nothing: a key
    // is steady once asked in `times` more submits, none of them long after the one before
    // (a frame may hold several submits). A key hashes to a set of a few entries; a new key
    // takes the one asked longest ago, so keys that happen to share a set each keep counting.
    template <class Key, class Hash>
    class AskTable {
    public:
        bool Steady(const Key& k, uint64_t submit, uint64_t times) {
            Slot* set = &slots_[(Hash()(k) % kSets) * kWays];
            Slot* s = nullptr;
            for (size_t i = 0; i < kWays && !s; ++i)
                if (set[i].used && set[i].key == k) s = &set[i];
            if (!s || submit > s->last + kMaxGap) {
                if (!s) {
                    s = &set[0];
                    for (size_t i = 0; i < kWays; ++i) {
                        if (!set[i].used) {
                            s = &set[i];
                            break;
                        }
                        if (set[i].last < s->last) s = &set[i];
                    }
                }
                *s = Slot{k, submit, 0, true};
            } else if (submit != s->last) {
                s->last = submit;
                ++s->times;
            }
            return s->times >= times;
        }
        void Forget(const Key& k) {
            Slot* set = &slots_[(Hash()(k) % kSets) * kWays];
            for (size_t i = 0; i < kWays; ++i)
                if (set[i].used && set[i].key == k) set[i].used = false;
        }

    private:
        static constexpr size_t kSets = 128, kWays = 4;
        static constexpr uint64_t kMaxGap = 120;
        struct Slot {
            Key key{};
            uint64_t last = 0, times = 0;
            bool used = false;
        };
        std::array<Slot, kSets * kWays> slots_{};
    };

    // A texture rectangle stretched (and tinted) to a quad's pixel size, as the software
    // renderer would stretch it on every draw; made once the quad has come back at that size
    // in kSteadyScaleSubmits more submits, so a size animated every frame makes no copies.
    struct ScaleKey {
        uint64_t texture;
        int sx, sy, sw, sh, dw, dh;
        uint32_t color;
        bool operator==(const ScaleKey&) const = default;
    };
    struct ScaleHash {
        size_t operator()(const ScaleKey& k) const {
            uint64_t h = k.texture * 0x9E3779B97F4A7C15ULL;
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ULL;
            return static_cast<size_t>(h ^ k.color);
        }
    };
    // The copy, and (`fresh`) whether its pixels were made in this frame: what it draws changed.
    Entry* PrescaledFor(const Texture& t, SDL_Texture* source, const ScaleKey& key, bool& fresh);
    // Plans triangles t and t+1 of the batch as one cached pre-stretched copy when they form
    // an upright, unflipped, one-colour quad; false to leave them to the normal path.
    bool TryPrescaledQuad(const Texture& t, SDL_Texture* source, const uint32_t* tri, BlendMode blend);

    SDL_Texture* TextureFor(const Texture& t);
    void SnapUprightQuads(const uint32_t* indices, uint32_t triangles);
    // The block `key` of the texture with every texel multiplied by the key's colour (packed
    // RGBA8), made from `source` (its copy here) on the second frame in a row that asks for it;
    // nullptr until then.
    Entry* TintedFor(const Texture& t, SDL_Texture* source, const TintKey& key, bool& fresh);
    // The block of t that triangles `ri` read, as a tint key; whole when a block saves little.
    TintKey RunBlock(const Texture& t, const uint32_t* ri, int count, uint32_t color) const;
    // The entry's texture at w x h (t's size by default) for t, made or remade as needed.
    bool Make(Entry& e, const Texture& t, int w = 0, int h = 0);
    bool Upload(Entry& e, const Texture& t, const uint8_t* pixels);
    // Plans one geometry call on the batch's vertices (or on `vertexBase` ones) with batch
    // indices.
    // `copy`: the tinted copy `tex` is, whose drawn area is noted.
    void PlanGeometry(SDL_Texture* tex, BlendMode blend, Uint8 minAlpha, const uint32_t* indices, int count,
                      bool opaqueSource, uint32_t vertexBase, uint32_t vertexCount, bool pathChanged,
                      Entry* copy = nullptr);
    // Upright textured quads SDL will draw as a stretched copy: a clipped one would sample
    // differently, so a partial redraw draws each whole or not at all.
    void NoteStretchedQuads(const Item& item, int texW, int texH);
    void Changed(const SDL_Rect& r);
    // A copy drawn in the frame on screen is going: its draws fall back to another path.
    void Evicting(const Entry& e);
    void NoteDrawn(Entry& copy, const SDL_Rect& bounds);
    void DrawItems(const SDL_Rect* clip);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    std::unordered_map<uint64_t, Entry> cache_;
    std::unordered_map<TintKey, Entry, TintHash> tinted_;
    AskTable<TintKey, TintHash> asked_;
    std::unordered_map<ScaleKey, Entry, ScaleHash> scaled_;
    AskTable<ScaleKey, ScaleHash> askedScaled_;
    static constexpr uint64_t kSteadyScaleSubmits = 4;
    // Tinted copies and stretched copies each hold what two screens show (overdraw, and copies
    // kept a moment after their last draw), within these bounds; no single copy is larger than
    // kLargestCopy (a 1024x1024 picture fits). A copy evicted costs a redraw of where it was
    // drawn and a new copy when it comes back.
    static constexpr size_t kMinCopyBudget = 4u << 20, kMaxCopyBudget = 12u << 20, kLargestCopy = 5u << 20;
    size_t scaledBytes_ = 0, tintedBytes_ = 0;
    bool releaseUploaded_ = false;
    uint64_t submits_ = 0;
    // The planned frame. verts_ holds every batch's converted vertices (and white copies of
    // tinted runs); base_ is the batch being planned.
    std::vector<SDL_Vertex> verts_;
    std::vector<Item> items_;
    std::vector<SDL_Rect> stretched_;
    uint32_t base_ = 0;
    SDL_Rect changed_{};      // draws whose path changed since the last frame (empty: none)
    bool changeAll_ = false;  // a copy the last frame drew has gone: draw everything
    // Submits of this frame start at frameStart_, those of the frame drawn before it at
    // shownStart_; drawn at once in between, the kept pixels are not known.
    uint64_t frameStart_ = 0, shownStart_ = 0;
    bool keptKnown_ = false;
    SDL_Rect area_{};
    bool mayDrawPart_ = false;  // an area was asked for and the pixels under it are known
    uint64_t swept_ = 0;
    SDL_Rect pending_{};  // drawn since the last present
    bool pendingAll_ = true;
};

}  // namespace engine
