#pragma once
// The one place that turns a DrawList into SDL_RenderGeometry calls. Owns the renderer, the
// per-target GPU copies of textures and (offscreen) the surface drawn into.
#include <SDL.h>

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
    int width() const;
    int height() const;
    void Clear(Color c);
    void Submit(const DrawList& list);
    bool ReadPixels(std::vector<uint8_t>& rgba);
    // Drops GPU copies of textures that no longer exist.
    void Sweep();
    size_t cacheSize() const { return cache_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::weak_ptr<const void> life;
    };
    SDL_Texture* TextureFor(const Texture& t);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unordered_map<uint64_t, Entry> cache_;
    std::vector<SDL_Vertex> scratch_;
    int submits_ = 0;
};

}  // namespace engine
