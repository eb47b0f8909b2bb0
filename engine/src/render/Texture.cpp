/*
 * Keeps a picture's RGBA bytes, rows from the top down, with an id, a version and an opaque flag
 * that let users of the pixels notice changes. Pixels loaded from a file can be let go and are
 * decoded again from that file when next asked for. Both ways of changing pixels end in Changed,
 * which raises the version and works out the opaque flag anew. The Color readers count y from the
 * bottom, so they flip rows.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cassert>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Ids are handed out once and not reused, so something cached under an old id cannot be taken for
// a new texture. Atomic, so textures made on different threads still get distinct ids.
std::atomic<uint64_t> gNextTextureId{1};

// Looks at the fourth byte of each pixel, the alpha; a single value below 255 makes the picture
// not opaque.
bool AllOpaque(const std::vector<uint8_t>& px) {
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return true;
}
}  // namespace

// Needs a non-null buffer, as it is scanned at once. life_ is a token that goes with the texture,
// so a weak pointer to it tells when the texture is gone.
Texture::Texture(int width, int height, std::shared_ptr<std::vector<uint8_t>> pixels, bool readable, std::string name)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      readable_(readable),
      name_(std::move(name)),
      id_(gNextTextureId++),
      life_(std::make_shared<int>(0)) {
    opaque_ = AllOpaque(*pixels_);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba, bool readable,
                                         std::string name) {
    assert(width > 0 && height > 0);
    assert(rgba.size() == static_cast<size_t>(width) * height * 4);
    return std::shared_ptr<Texture>(
        new Texture(width, height, std::make_shared<std::vector<uint8_t>>(std::move(rgba)), readable, std::move(name)));
}

// Keeps the caller's buffer without copying it. UpdatePixels writes into that buffer in place, so
// other holders see the change, whereas SetPixels switches to a new one.
std::shared_ptr<Texture> Texture::CreateShared(int width, int height, std::shared_ptr<std::vector<uint8_t>> rgba,
                                               bool readable, std::string name) {
    assert(width > 0 && height > 0 && rgba);
    assert(rgba->size() == static_cast<size_t>(width) * height * 4);
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba), readable, std::move(name)));
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill, bool readable, std::string name) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, and values outside 0..1 are clamped first.
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    const uint8_t c[4] = {byte(fill.r), byte(fill.g), byte(fill.b), byte(fill.a)};
    for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], c, 4);
    return Create(width, height, std::move(px), readable, std::move(name));
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = Create(1, 1, Color::White(), true, "White");
    return white;
}

namespace {
// RGBA rows from the top down.
bool Decode(const std::string& path, int& w, int& h, std::vector<uint8_t>& px, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read image '" + path + "': " + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which the rest of
    // the code relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert image '" + path + "' to RGBA: " + SDL_GetError();
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        error = "image '" + path + "' is empty";
        return false;
    }
    w = rgba->w;
    h = rgba->h;
    px.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than w * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}
}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error, bool readable) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!Decode(path, w, h, px, error)) return nullptr;
    auto tex = Create(w, h, std::move(px), readable, path);
    // Only here is a texture marked as backed by a file. Its name is the path, which Pixels
    // decodes again later.
    tex->fromFile_ = tex->releasable_ = true;
    return tex;
}

// Succeeds at most once for a texture: a reload clears releasable_, and changed pixels clear
// fromFile_, since the file could no longer restore them.
bool Texture::ReleasePixels() const {
    if (!fromFile_ || !releasable_ || !pixels_) return false;
    pixels_.reset();
    return true;
}

// Returns the pixels, decoding the file again if they were let go; null when that fails. Const
// because the picture stays the same and only its storage comes and goes.
const std::vector<uint8_t>* Texture::Pixels() const {
    if (pixels_) return pixels_.get();
    // A failed reload is remembered, so the file is not tried and the error not logged on every
    // call.
    if (reloadFailed_) return nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    if (!Decode(name_, w, h, px, error) || w != width_ || h != height_) {
        // An empty error means decoding worked and the size differs, which would break everything
        // computed from the old width and height.
        if (error.empty())
            error = "image '" + name_ + "' is now " + std::to_string(w) + "x" + std::to_string(h) + ", was " +
                    std::to_string(width_) + "x" + std::to_string(height_);
        Log::Error("Texture: cannot bring its pixels back: " + error);
        reloadFailed_ = true;
        return nullptr;
    }
    pixels_ = std::make_shared<std::vector<uint8_t>>(std::move(px));
    releasable_ = false;  // needed again after its upload: kept from now on
    return pixels_.get();
}

const uint8_t* Texture::pixelData() const {
    const std::vector<uint8_t>* px = Pixels();
    return px ? px->data() : nullptr;
}

Color Texture::GetPixel(int x, int y) const {
    if (!readable_) {
        Log::Error("Texture '" + name_ + "' is not readable: mark it readable to read its pixels");
        return Color::Clear();
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::vector<uint8_t>* px = Pixels();
    if (!px) return Color::Clear();
    // y 0 is the bottom row: with height 4 it reads stored row 3.
    const uint8_t* p = &(*px)[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> out;
    if (!readable_) {
        Log::Error("Texture '" + name_ + "' is not readable: mark it readable to read its pixels");
        return out;
    }
    const std::vector<uint8_t>* px = Pixels();
    if (!px) return out;
    out.reserve(static_cast<size_t>(width_) * height_);
    // Walks the stored rows backwards so the result starts at the bottom left, in GetPixel's
    // order.
    for (int y = height_ - 1; y >= 0; --y) {
        const uint8_t* row = &(*px)[static_cast<size_t>(y) * width_ * 4];
        for (int x = 0; x < width_; ++x, row += 4)
            out.push_back({row[0] / 255.0f, row[1] / 255.0f, row[2] / 255.0f, row[3] / 255.0f});
    }
    return out;
}

// Overwrites a block given from the top left. A stride of 0 means the source rows are tightly
// packed.
void Texture::UpdatePixels(int x, int yTop, int w, int h, const uint8_t* rgba, size_t strideBytes) {
    assert(x >= 0 && yTop >= 0 && w >= 0 && h >= 0 && x + w <= width_ && yTop + h <= height_);
    if (strideBytes == 0) strideBytes = static_cast<size_t>(w) * 4;
    // Calling Pixels first brings released pixels back, so the area outside the block keeps its
    // picture. If that fails, the rest becomes transparent black.
    if (!Pixels()) pixels_ = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width_) * height_ * 4, 0);
    std::vector<uint8_t>& px = *pixels_;
    for (int row = 0; row < h; ++row)
        std::memcpy(&px[(static_cast<size_t>(yTop + row) * width_ + x) * 4], rgba + row * strideBytes,
                    static_cast<size_t>(w) * 4);
    fromFile_ = false;
    Changed();
}

// Replaces the whole picture and may change its size; the id stays and the version goes up.
void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    assert(width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4);
    width_ = width;
    height_ = height;
    pixels_ = std::make_shared<std::vector<uint8_t>>(std::move(rgba));
    fromFile_ = false;
    Changed();
}

// Call only with pixels_ set, as it is scanned here.
void Texture::Changed() {
    ++version_;
    opaque_ = AllOpaque(*pixels_);
}

}  // namespace engine
