/*
 * Turns the manifest entries of letters and words into template files. WriteTemplates drives it:
 * it saves each letter through LetterTemplate while noting which title belongs to which Latin
 * name, hands that map to WordTemplate, deletes word files no longer listed and ends with
 * CatalogueTemplate. Templates refer to each other by name through "template" keys, while nodes
 * inside a letter are reached by the paths that Ref wraps, so a renamed node must be renamed in
 * its references too.
 */
#include "Templates.h"

#include <filesystem>
#include <set>
#include <vector>

#include "Json.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// A reference to a node by its path. Paths within a letter start at a stroke's name, as in
// "<stroke>/Curve/P3".
json Ref(const std::string& path) {
    return {{"path", path}};
}

// Images draw inside a canvas: each of the letter's pictures is its own small world-space
// canvas, sorted with the world (the letter under its fills, the numbers above the strokes).
json WorldCanvas(int sortingOrder) {
    return {{"type", "Canvas"}, {"renderMode", "WorldSpace"}, {"sortingOrder", sortingOrder}};
}

// Order 3 puts a marker above the fill (1) and the letter's picture (0), so a growing fill does
// not hide it.
json Marker(const std::string& name, const json& at, const std::string& sprite, float size) {
    return {{"name", name},
            {"position", at},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {size, size}}},
              {{"type", "Image"}, {"sprite", sprite}},
              WorldCanvas(3),
              {{"type", "Animator"}, {"controller", kNumberAnimator}}}}};
}

}  // namespace

// Only wordTemplates may be absent from `l`: the other keys are read with operator[] on const
// json, which is undefined for a missing key. Each stroke needs at least one point for
// pts.front().
json LetterTemplate(const json& l) {
    const std::string title = l["title"];
    json paths = json::array(), pathRefs = json::array();
    const float radius = l["pointRadius"].get<float>();
    int strokeNumber = 0;
    for (const json& s : l["strokes"]) {
        ++strokeNumber;
        const json& pts = s["points"];
        const int from = s["from"], to = s["to"];
        const std::string name = s["name"];
        json points = json::array(), pointRefs = json::array();
        for (size_t i = 0; i < pts.size(); ++i) {
            // Points are numbered on from the stroke's `from`: with from = 5, three points become
            // P5, P6 and P7. The same name goes into the node and its reference, so the two must
            // change together.
            const std::string p = "P" + std::to_string(from + int(i));
            points.push_back({{"name", p},
                              {"tag", "Point"},
                              {"position", pts[i]},
                              {"components", {{{"type", "CircleCollider2D"}, {"radius", radius}}}}});
            pointRefs.push_back(Ref(name + "/Curve/" + p));
        }
        // The picture shows the stroke's place in the letter, counted from 1, while the marker's
        // name uses the guide point: a second stroke from point 5 has "Start-5" showing
        // "numbers/2".
        const std::string number = "numbers/" + std::to_string(strokeNumber);
        // The fill starts empty. A "Simple" fill kind is drawn as Radial360; other kinds pass
        // through as the image's fill method.
        json image = {{"type", "Image"},
                      {"sprite", s["fillSprite"]},
                      {"imageType", "Filled"},
                      {"fillMethod", s["fillKind"] == "Simple" ? "Radial360" : s["fillKind"]},
                      {"fillOrigin", s["fillOrigin"]},
                      {"fillClockwise", s["clockwise"]},
                      {"fillAmount", 0}};
        // A dot starts and ends on its one guide point: an end marker there would cover its number.
        const bool dot = pts.size() == 1;
        paths.push_back(
            {{"name", name},
             {"components",
              {{{"type", "TracingPath"},
                {"fillMethod", s["fillMethod"]},
                {"completeOffset", s["completeOffset"]},
                {"firstNumber", Ref(name + "/Start-" + std::to_string(from))},
                {"secondNumber", dot ? json(nullptr) : Ref(name + "/End-" + std::to_string(to))}}}},
             {"children",
              {{{"name", "Fill"},
                {"tag", "Fill"},
                {"position", s["fillCenter"]},
                {"components",
                 {{{"type", "RectTransform"},
                   {"anchoredPosition", s["fillCenter"]},
                   {"sizeDelta", {s["fillSize"], s["fillSize"]}}},
                  image,
                  WorldCanvas(1)}}},
               {{"name", "Curve"},
                {"components", {{{"type", "Curve"}, {"points", pointRefs}, {"pointColliderRadius", radius}}}},
                {"children", points}},
               Marker("Start-" + std::to_string(from), pts.front(), number, kStartMarkerSize)}}});
        // Added once the stroke is in `paths`, under the name that secondNumber points to; a dot
        // has null there and no such node.
        if (!dot)
            paths.back()["children"].push_back(
                Marker("End-" + std::to_string(to), pts.back(), "numbers/end", kEndMarkerSize));
        pathRefs.push_back(Ref(name));
    }
    // Hit areas: circles along the strokes, wider than the ink, so a finger that strays a
    // little is still on the letter.
    json circles = json::array();
    for (const json& h : l["hitAreas"])
        circles.push_back({{"type", "CircleCollider2D"}, {"offset", h["center"]}, {"radius", h["radius"]}});

    json children = json::array();
    // The untraced letter is chalk on the tracing slate: light and nearly opaque, so the shape to
    // trace stands out (about 6:1) before the first stroke, and the traced colour shows over it.
    children.push_back({{"name", "Content"},
                        {"components",
                         {{{"type", "RectTransform"}, {"sizeDelta", l["size"]}},
                          {{"type", "Image"}, {"sprite", l["sprite"]}, {"color", "#F2EFE6E6"}},
                          WorldCanvas(0)}}});
    children.push_back({{"name", "Collider"}, {"tag", "Collider"}, {"components", circles}});
    // The strokes sit directly under the letter, which is what lets the bare stroke names in
    // tracingPaths find them.
    for (auto& p : paths) children.push_back(p);

    json vowels = json::array();
    for (const auto& v : l["vowels"]) vowels.push_back(v);
    json words = json::array();
    for (const auto& w : l.value("wordTemplates", json::array())) words.push_back({{"template", w}});
    return {{"name", title},
            {"tag", "Shape"},
            {"components",
             {{{"type", "Shape"},
               {"thumbnail", l["thumbnail"]},
               {"speech", l["speech"]},
               {"vowels", vowels},
               {"words", words},
               {"tracingPaths", pathRefs},
               {"enablePriorityOrder", true}},
              {{"type", "Animator"}, {"controller", kLetterAnimator}}}},
            {"children", children}};
}

// For "baa" and 2 this gives "word-baa-2". WriteTemplates finds old files by the "word-" prefix,
// so the two must agree.
std::string WordTemplateName(const std::string& latin, int n) {
    return "word-" + latin + "-" + std::to_string(n);
}

json WordTemplate(const json& w, const std::map<std::string, std::string>& titles) {
    json letters = json::array();
    // at() throws std::out_of_range for a Latin name with no letter, so no word is saved with a
    // dangling reference.
    for (const auto& latin : w["letters"]) letters.push_back({{"template", titles.at(latin.get<std::string>())}});
    return {{"name", w["template"]},
            {"components",
             {{{"type", "WordExample"},
               {"image", w["image"]},
               {"text", w["text"]},
               {"speech", w["speech"]},
               {"vowel", w["vowel"]},
               {"letters", letters}}}}};
}

// Each prefab is named by the letter's title, the same string WriteTemplates uses as the file
// name.
json CatalogueTemplate(const json& letters) {
    json shapes = json::array();
    for (const json& l : letters)
        shapes.push_back({{"prefab", {{"template", l["title"]}}}, {"picture", l["thumbnail"]}, {"clip", l["speech"]}});
    // Stroke widths in letter units: about the ink's width (Content's scale is 1).
    return {{"name", kCatalogueName},
            {"components",
             {{{"type", "ShapesManager"},
               {"shapes", shapes},
               {"shapeLabel", "Letter"},
               {"shapePrefix", "Letter"},
               {"GameShapeLineWidth", 0.55},
               {"AlbumShapeLineWidth", 0.55}}}}};
}

void WriteTemplates(const std::string& outDir, const json& manifest, const json& wordsManifest) {
    const fs::path dir = fs::path(outDir) / "templates";
    fs::create_directories(dir);
    std::map<std::string, std::string> titles;
    // Letters go first because WordTemplate looks titles up in this map, and a word may use any
    // letter.
    for (const json& l : manifest["letters"]) {
        titles[l["latin"]] = l["title"];
        SaveJsonFile((dir / (l["title"].get<std::string>() + ".json")).string(), LetterTemplate(l));
    }
    std::set<std::string> written;
    for (const json& w : wordsManifest["words"]) {
        const std::string file = w["template"].get<std::string>() + ".json";
        SaveJsonFile((dir / file).string(), WordTemplate(w, titles));
        written.insert(file);
    }
    // A word dropped from the table must not stay loadable under its old name.
    std::vector<fs::path> stale;
    // Only names that start with "word-" qualify, so the puzzle-*.json files in the same folder
    // are left alone. Removal waits until the scan is over.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string file = e.path().filename().string();
        if (file.rfind("word-", 0) == 0 && !written.count(file)) stale.push_back(e.path());
    }
    for (const auto& p : stale) fs::remove(p);
    SaveJsonFile((dir / (std::string(kCatalogueName) + ".json")).string(), CatalogueTemplate(manifest["letters"]));
}

}  // namespace contentgen
