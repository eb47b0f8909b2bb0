#include "SnakePaths.h"

#include <algorithm>
#include <filesystem>
#include <glm/geometric.hpp>

#include "Errors.h"
#include "Json.h"

namespace contentgen {
namespace {

Vec2 Unit(Vec2 v) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec2{0, 0};
}

}  // namespace

game::MPath SnakePathAlong(const std::vector<Vec2>& points, float scale, Vec2 offset, float segment) {
    std::vector<Vec2> world;
    for (Vec2 p : points) world.push_back(p * scale + offset);
    // Anchors: guide points about a segment apart along the stroke, its two ends always.
    std::vector<Vec2> anchors;
    if (!world.empty()) anchors.push_back(world.front());
    float along = 0;
    for (size_t i = 1; i < world.size(); ++i) {
        along += glm::length(world[i] - world[i - 1]);
        const bool last = i + 1 == world.size();
        if (along >= segment || last) {
            // A last piece much shorter than a segment joins the one before.
            if (last && along < 0.5f * segment && anchors.size() > 1) anchors.pop_back();
            anchors.push_back(world[i]);
            along = 0;
        }
    }
    if (anchors.size() < 2) throw ContentError("a main stroke needs two guide points apart to make a path");

    game::MPath path;
    const Vec2 a0 = anchors[0], a1 = anchors[1];
    path.points = {a0, a0 + (a1 - a0) / 3.f, a0 + (a1 - a0) * (2.f / 3.f), a1};
    for (size_t k = 2; k < anchors.size(); ++k) path.AddSegment(anchors[k]);
    // Smooth controls: through each inner anchor along the direction from its neighbour before
    // to its neighbour after, a third of the way to each. Moving the control after turns the
    // one before onto the same line; moving that one then sets its length.
    const int last = int(anchors.size()) - 1;
    for (int k = 1; k < last; ++k) {
        const Vec2 tangent = Unit(anchors[size_t(k + 1)] - anchors[size_t(k - 1)]);
        const float after = glm::length(anchors[size_t(k + 1)] - anchors[size_t(k)]) / 3;
        const float before = glm::length(anchors[size_t(k)] - anchors[size_t(k - 1)]) / 3;
        path.MovePoint(3 * k + 1, anchors[size_t(k)] + tangent * after);
        path.MovePoint(3 * k - 1, anchors[size_t(k)] - tangent * before);
    }
    // The end controls point at the next control in, a third of the segment out.
    const Vec2 first = anchors[0], second = anchors[1];
    path.MovePoint(1, first + Unit(path[2] - first) * (glm::length(second - first) / 3));
    const Vec2 end = anchors[size_t(last)], beforeEnd = anchors[size_t(last - 1)];
    const int endControl = 3 * last - 1;
    path.MovePoint(endControl, end + Unit(path[endControl - 1] - end) * (glm::length(end - beforeEnd) / 3));
    return path;
}

void WriteSnakePaths(const std::string& outDir, const LetterSet& set, const nlohmann::json& letters,
                     const SnakeFit& fit) {
    nlohmann::json children = nlohmann::json::array();
    for (size_t i = 0; i < set.letters.size(); ++i) {
        const LetterData& l = set.letters[i];
        if (l.strokes.empty()) continue;
        const nlohmann::json& size = letters.at(i).at("size");
        const float w = size.at(0).get<float>(), h = size.at(1).get<float>();
        const float scale = std::min({fit.width / w, fit.height / h, fit.maxScale});
        const Vec2 offset{0, fit.centreY};
        game::MPath path;
        try {
            path = SnakePathAlong(l.strokes[0].points, scale, offset, fit.segment);
        } catch (const ContentError& e) {
            throw ContentError(set.file + ": " + l.strokes[0].field + " (" + l.Label() + "): " + e.what());
        }
        nlohmann::json points = nlohmann::json::array();
        for (Vec2 p : path.points) points.push_back({std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000});
        children.push_back({{"name", l.latin},
                            {"position", {offset.x, offset.y, 0}},
                            {"scale", {scale, scale, 1}},
                            {"components",
                             {{{"type", "PathCreator"}, {"path", {{"points", points}}}},
                              {{"type", "SpriteRenderer"}, {"sprite", "letters/" + l.latin}}}}});
    }
    const std::filesystem::path dir = std::filesystem::path(outDir) / "templates";
    std::filesystem::create_directories(dir);
    SaveJsonFile((dir / "SnakePaths.json").string(), {{"name", "SnakePaths"}, {"children", children}});
}

}  // namespace contentgen
