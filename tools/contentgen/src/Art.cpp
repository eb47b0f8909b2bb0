/*
 * Turns a folder of SVG drawings into PNG sprites, each with a JSON file of import settings.
 * LoadArt lists the drawings and lays the scales and slice borders of art.json over them;
 * WriteArtSprites then renders each entry with RasteriseSvg, several at a time. Sizes and borders
 * stay in layout pixels until writing, where the sprite's scale turns them into picture pixels.
 * Bad input ends in Fail, and the code after such a call relies on it not returning.
 */
#include "Art.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "Json.h"
#include "Pipeline.h"

namespace fs = std::filesystem;

namespace contentgen {

RgbaImage RasteriseSvg(const std::string& path, double scale) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        // The message is copied before g_error_free, which releases the text it points to.
        const std::string what = error ? error->message : "cannot be read";
        if (error) g_error_free(error);
        Fail(path, "", "not a readable SVG (" + what + ")");
    }
    // From here on the handle is released on every way out of the function.
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> owned(handle, g_object_unref);
    double w = 0, h = 0;
    // librsvg reports no pixel size for a drawing sized in percentages, for example, so there
    // would be nothing to scale.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0)
        Fail(path, "svg", "needs a width and height in pixels (the size in the 1920x1080 layout)");
    // Rounded to whole pixels: 101 wide at scale 1.5 is 151.5 and becomes 152. The viewport takes
    // the rounded size, so the drawing fills the picture to its edges.
    const int width = int(std::lround(w * scale)), height = int(std::lround(h * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; it must be flushed before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    if (!ok) {
        const std::string what = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        Fail(path, "", "cannot be drawn (" + what + ")");
    }
    // Cairo keeps premultiplied native-endian ARGB; the pipeline's images are straight RGBA.
    RgbaImage out(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows can be padded, so each row is found by the stride and not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const int a = int(p >> 24);
            uint8_t* o = out.At(x, y);
            o[3] = uint8_t(a);
            // Leaving early here also keeps the division below from dividing by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = 255;  // white where empty, so tinted edges stay clean
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8 and 0 for c = 0, 1 and 2, which picks red, green and blue.
                const int v = int((p >> (16 - 8 * c)) & 0xFF);
                // Undoes the premultiplication, rounding to nearest: v = 64 at a = 128 gives
                // (16320 + 64) / 128 = 128. The limit of 255 catches a colour value above its
                // alpha.
                o[c] = uint8_t(std::min(255, (v * 255 + a / 2) / a));
            }
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

// Without art.json the drawings are still returned, at the default scale and without borders.
ArtSet LoadArt(const std::string& artDir) {
    ArtSet set;
    if (!fs::is_directory(artDir)) return set;
    for (const auto& e : fs::recursive_directory_iterator(artDir)) {
        if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
        ArtSprite s;
        s.svg = e.path().string();
        // The name uses forward slashes on every platform, as the keys in art.json must.
        s.name = fs::relative(e.path(), artDir).replace_extension().generic_string();
        set.sprites.push_back(std::move(s));
    }
    // Directory order is unspecified; sorting makes the list the same on each run.
    std::sort(set.sprites.begin(), set.sprites.end(),
              [](const ArtSprite& a, const ArtSprite& b) { return a.name < b.name; });
    const std::string manifest = (fs::path(artDir) / "art.json").string();
    if (!fs::exists(manifest)) return set;
    const json doc = LoadJsonFile(manifest);
    const JsonField root(doc, manifest);
    root.ExpectObject();
    set.scale = root.NumberOr("scale", 2);
    if (!(set.scale > 0)) root["scale"].Fail("must be greater than 0");
    auto find = [&](const std::string& name) {
        return std::find_if(set.sprites.begin(), set.sprites.end(), [&](const ArtSprite& s) { return s.name == name; });
    };
    if (root.Has("scales")) {
        const JsonField scales = root["scales"];
        scales.ExpectObject();
        // The names come from the raw document, while the values are read through JsonField, which
        // knows the file and field for error messages.
        for (const auto& [name, value] : doc["scales"].items()) {
            const JsonField f = scales[name];
            auto it = find(name);
            // Must come before the iterator is used, since end() points at no sprite.
            if (it == set.sprites.end()) f.Fail("no art/" + name + ".svg to scale");
            it->scale = f.Number();
            if (!(it->scale > 0)) f.Fail("must be greater than 0");
        }
    }
    if (!root.Has("slices")) return set;
    const JsonField slices = root["slices"];
    slices.ExpectObject();
    for (const auto& [name, value] : doc["slices"].items()) {
        const JsonField b = slices[name];
        auto it =
            std::find_if(set.sprites.begin(), set.sprites.end(), [&](const ArtSprite& s) { return s.name == name; });
        if (it == set.sprites.end()) b.Fail("no art/" + name + ".svg to slice");
        if (b.Size() != 4) b.Fail("expected [left, bottom, right, top] in layout pixels");
        for (size_t i = 0; i < 4; ++i) {
            it->border[i] = float(b[i].Number());
            if (it->border[i] < 0) b[i].Fail("must not be negative");
        }
        // Set only after all four sides have passed their checks.
        it->sliced = true;
    }
    return set;
}

void WriteArtSprites(const ArtSet& art, const std::string& outDir, int jobs) {
    const fs::path sprites = fs::path(outDir) / "sprites";
    // Jobs only read the shared set, and each writes files named after its own sprite, so they
    // need no lock.
    ParallelFor(art.sprites.size(), jobs, [&](size_t i) {
        const ArtSprite& s = art.sprites[i];
        const double scale = s.scale > 0 ? s.scale : art.scale;
        const RgbaImage img = RasteriseSvg(s.svg, scale);
        // The scale cancels out on screen: a drawing 200 wide is 400 pixels at scale 2 and, at 200
        // pixels per unit, still 2 units wide, as at scale 1.
        json settings = {{"pixelsPerUnit", 100 * scale}, {"pivot", {0.5, 0.5}}};
        if (s.sliced) {
            json border = json::array();
            for (float b : s.border) border.push_back(b * scale);
            // Opposite sides are added: left with right against the width, bottom with top against
            // the height. Borders that meet exactly are allowed.
            if (border[0].get<double>() + border[2].get<double>() > img.width ||
                border[1].get<double>() + border[3].get<double>() > img.height)
                Fail(s.svg, "border", "the slice border is wider or taller than the picture");
            settings["border"] = border;
        }
        const fs::path base = sprites / s.name;
        // A name such as "ui/button" holds a folder, which has to exist before the files are
        // written.
        fs::create_directories(base.parent_path());
        WritePng(base.string() + ".png", img);
        SaveJsonFile(base.string() + ".json", settings);
    });
}

}  // namespace contentgen
