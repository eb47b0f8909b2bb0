#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;  // shared with every sprite cut from the same image
    Rect rect;                         // in texture pixels, origin at the texture's bottom-left
    float pixelsPerUnit = 100;         // texture pixels per world unit
    Vec2 pivot{0.5f, 0.5f};            // normalised within rect: (0,0) bottom-left, (1,1) top-right
    // Nine-slice edges in texture pixels (left, bottom, right, top): a sliced image keeps these
    // strips at their size and stretches only the middle. All zero: not sliced.
    glm::vec4 border{0, 0, 0, 0};

    // The whole texture, or a part of it. Asserts a texture is given.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = "");
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, std::string name = "");

    // Size in world units.
    Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // The quad in the sprite's local space (world units), placed so the pivot is at the origin.
    Rect bounds() const;
    // The rect as 0..1 texture coordinates (bottom-left origin, like Vertex::uv).
    Rect uvRect() const;
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// Settings an optional "<image>.json" next to an image may give.
struct SpriteImportSettings {
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    bool readable = false;
    bool hasRect = false;
    Rect rect;                     // pixels; the whole texture unless given
    glm::vec4 border{0, 0, 0, 0};  // "border": [left, bottom, right, top] in pixels
    FilterMode filterMode = FilterMode::Bilinear;
};

// Reads the sidecar file; a missing file gives the defaults and true. On a broken file returns
// false with `error` naming the file and the field.
bool ReadSpriteImportSettings(const std::string& jsonPath, SpriteImportSettings& out, std::string& error);
// "<dir>/name.png" -> "<dir>/name.json".
std::string SidecarPathFor(const std::string& imagePath);
// The sprite the settings cut from a loaded texture; nullptr and `error` (naming the sidecar) when
// its rect or border does not fit.
std::shared_ptr<Sprite> SpriteFromSettings(std::shared_ptr<Texture> texture, const SpriteImportSettings& settings,
                                           const std::string& sidecarPath, std::string name, std::string& error);
// Loads the image and its sidecar into a sprite. nullptr and `error` on failure.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& imagePath, std::string& error);

}  // namespace engine
