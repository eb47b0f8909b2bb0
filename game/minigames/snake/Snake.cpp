/*
 * Samples the creator's path one unit apart and starts a routine per sampled point to build the
 * body. OnStart fixes the order: the directions are computed from the sampled points, and both
 * lists must be filled before CreateSnake, as each routine reads its entry by index. SnakeGame
 * compares the sizes of sections and spacedPoints to know when the body is complete.
 */
#include "game/minigames/snake/Snake.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/minigames/snake/PathCreator.h"

namespace game {

void Snake::OnStart() {
    sections.clear();
    const MPath& path = creator->path;
    // Counts of 4, 7 and 10 pass; 6 is reported, since (6 - 1) % 3 is 2.
    if (path.PointsCount() < 4 || (path.PointsCount() - 1) % 3 != 0)
        engine::Log::Error("Snake '" + object().Path() + "': the path has " + std::to_string(path.PointsCount()) +
                           " points; a path needs 3k + 1 (k >= 1)");
    spacedPoints = path.CalculateEvenlySpacedPoints(1, 1);
    rotations = MPath::CalculateRotationsOfEvenlySpacedPoints(spacedPoints);
    CreateSnake();
}

void Snake::CreateSnake() {
    for (int i = 0; i < int(spacedPoints.size()); ++i) StartRoutine(CreateSection(i));
}

engine::Routine Snake::CreateSection(int index) {
    engine::Engine& engine = engine::Engine::Current();
    engine::Object* section = engine.Instantiate(*sectionPrefab);
    section->SetActive(false);
    section->name = "Section" + std::to_string(index);
    const engine::Vec2 at = spacedPoints.at(size_t(index));
    section->transform().SetPosition({at.x, at.y, 0});
    // The section's x axis follows the path; a point without a direction faces right.
    const engine::Vec2 d = size_t(index) < rotations.size() ? rotations[size_t(index)] : engine::Vec2{0, 0};
    const bool directed = d.x != 0 || d.y != 0;
    // atan2 gives radians, so the factor turns them into degrees: a direction of (0, 1) becomes
    // 90.
    section->transform().SetRotation(directed ? std::atan2(d.y, d.x) * 57.2957795f : 0);
    section->SetActive(true);
    sections.push_back(section);
    co_await engine::NextFrame();
}

void Snake::Reflect(engine::Reflector& r) {
    r.Field("sectionPrefab", sectionPrefab);
    r.Field("creator", creator);
    r.Field("delay", delay);
    r.Field("sections", sections);
    r.Field("spacedPoints", spacedPoints);
    r.Field("rotations", rotations);
    r.Method("CreateSnake", &Snake::CreateSnake);
}

}  // namespace game
