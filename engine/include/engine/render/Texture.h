#pragma once
// Images in memory. A Texture keeps its RGBA pixels on the CPU; each render target makes its
// own GPU copy the first time it draws the texture (and again after the pixels change).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    // Decodes an image file (PNG, through SDL2_image). nullptr and `error` naming the file on
    // failure. `readable` decides whether game code may read the pixels (see GetPixel).
    static std::shared_ptr<Texture> Load(const std::string& path, std::string& error, bool readable = false);
    // From 8-bit RGBA pixels, rows from the top of the image down, width*4 bytes per row
    // (the layout of image files and glyph rasterisers). Asserts the size matches.
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgbaTopDown,
                                           bool readable = true, std::string name = "");
    // One colour everywhere.
    static std::shared_ptr<Texture> Create(int width, int height, Color fill, bool readable = true,
                                           std::string name = "");
    // A shared 1x1 opaque white texture (untextured shapes, plain UI images).
    static const std::shared_ptr<Texture>& White();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    // The file path it was loaded from, or the name it was created with.
    const std::string& name() const { return name_; }

    // Whether game code may read the pixels. Reads of an unreadable texture log an error and
    // return transparent black, so a missing import flag is loud but never fatal.
    bool isReadable() const { return readable_; }
    void SetReadable(bool on) { readable_ = on; }
    // x from the left, y from the bottom, in pixels.
    Color GetPixel(int x, int y) const;
    // Every pixel, bottom row first, each row left to right; empty when unreadable.
    std::vector<Color> GetPixels() const;

    // Rewrites a block of pixels; `rgbaTopDown` has w*h*4 bytes, rows from the top down, and
    // (x, yTop) is the block's top-left corner counted from the image's top-left. GPU copies
    // are refreshed before their next draw. Used by glyph atlases. `strideBytes` is the distance
    // between the block's rows in `rgbaTopDown` (0: w*4), so a block of a larger image goes
    // over without a copy.
    void UpdatePixels(int x, int yTop, int w, int h, const uint8_t* rgbaTopDown, size_t strideBytes = 0);
    // Replaces the whole image (the size may change).
    void SetPixels(int width, int height, std::vector<uint8_t> rgbaTopDown);

    FilterMode filterMode = FilterMode::Bilinear;

    // ---- for render backends ----
    // RGBA8, rows from the top down, width*4 bytes each. Kept for every texture: targets
    // created later (a headless screenshot) still need it.
    const uint8_t* pixelData() const { return pixels_.data(); }
    // Unique for the life of the process, never reused.
    uint64_t id() const { return id_; }
    // Bumped on every pixel change.
    uint64_t version() const { return version_; }
    // True when every pixel has alpha 255 (lets the software renderer skip blending).
    bool opaque() const { return opaque_; }
    // Expires when the texture is destroyed; backends use it to drop their GPU copies.
    std::weak_ptr<const void> lifeToken() const { return life_; }

private:
    Texture(int width, int height, std::vector<uint8_t> pixels, bool readable, std::string name);
    void Changed();

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool readable_ = false;
    bool opaque_ = false;
    std::string name_;
    uint64_t id_ = 0;
    uint64_t version_ = 1;
    std::shared_ptr<const void> life_;
};

}  // namespace engine
