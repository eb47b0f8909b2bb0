#pragma once
// Images in memory. A Texture keeps its RGBA pixels on the CPU; each render target makes its
// own GPU copy the first time it draws the texture (and again after the pixels change). A
// picture decoded from a file may let its CPU pixels go once a window holds its copy
// (ReleasePixels); they are decoded again from the file when something needs them.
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
    // Over pixels another owner keeps and writes (a glyph atlas page), so they are held once;
    // the owner calls PixelsChanged() after writing. Same layout as above, never resized.
    static std::shared_ptr<Texture> CreateShared(int width, int height, std::shared_ptr<std::vector<uint8_t>> rgba,
                                                 bool readable = false, std::string name = "");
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
    // The pixels were written through the shared buffer (CreateShared): GPU copies refresh.
    void PixelsChanged() { Changed(); }

    // Frees the CPU pixels when they can be decoded again (loaded from a file, unchanged since,
    // not already brought back once); true when freed. A target that keeps its own copy of the
    // image calls it after uploading. The next pixelData(), GetPixel or GetPixels decodes the
    // file again and keeps the result for good: a texture needed twice stays in memory.
    bool ReleasePixels() const;
    // False while the pixels are released.
    bool hasPixels() const { return pixels_ != nullptr; }

    FilterMode filterMode = FilterMode::Bilinear;

    // ---- for render backends ----
    // RGBA8, rows from the top down, width*4 bytes each; decoded again after ReleasePixels
    // (nullptr, with an error logged, when the file cannot be read or changed size).
    const uint8_t* pixelData() const;
    // Unique for the life of the process, never reused.
    uint64_t id() const { return id_; }
    // Bumped on every pixel change.
    uint64_t version() const { return version_; }
    // True when every pixel has alpha 255 (lets the software renderer skip blending).
    bool opaque() const { return opaque_; }
    // Expires when the texture is destroyed; backends use it to drop their GPU copies.
    std::weak_ptr<const void> lifeToken() const { return life_; }

private:
    Texture(int width, int height, std::shared_ptr<std::vector<uint8_t>> pixels, bool readable, std::string name);
    void Changed();
    const std::vector<uint8_t>* Pixels() const;

    int width_ = 0, height_ = 0;
    mutable std::shared_ptr<std::vector<uint8_t>> pixels_;
    bool fromFile_ = false;              // name_ is the file the pixels were decoded from, unchanged since
    mutable bool releasable_ = false;    // fromFile_ and not yet decoded a second time
    mutable bool reloadFailed_ = false;  // reported once
    bool readable_ = false;
    bool opaque_ = false;
    std::string name_;
    uint64_t id_ = 0;
    uint64_t version_ = 1;
    std::shared_ptr<const void> life_;
};

}  // namespace engine
