/*
 * Chooses the letter and its path at start, then runs the finished snake. Snake samples
 * creator->path, so ChooseLetter has to replace that path before Snake::OnStart. OnUpdate polls
 * until the body is complete, calls Wire once, and from then on handles taps and turns the
 * sections to face their movement. The forward flag is shared: it decides which neighbour a
 * follower waits on, which section wears the head and how the sections are stacked, so a change of
 * it must reach both the followers and DressSections.
 */
#include "game/minigames/snake/SnakeGame.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/EventSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/common/CameraFit.h"
#include "game/minigames/snake/PathCreator.h"
#include "game/minigames/snake/PathFollower.h"
#include "game/minigames/snake/Snake.h"
#include "game/tracing/ShapesManager.h"

namespace game {
namespace {

// "ب-baa" -> "baa".
std::string LatinOf(const std::string& templateName) {
    // Only the first dash splits the name, so "x-a-b" gives "a-b"; a name without a dash is
    // returned whole.
    const size_t dash = templateName.find('-');
    return dash == std::string::npos ? templateName : templateName.substr(dash + 1);
}

}  // namespace

// Works in two independent steps: the catalogue gives the letter's name, index and picture, then
// letterPaths gives the path. Without a catalogue the default name is still looked up among the
// paths, while letterIndex stays -1 and SayLetter does nothing.
void SnakeGame::ChooseLetter() {
    letter = kDefaultLetter;
    letterIndex = -1;
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (catalogue) {
        const int current = ShapesManager::Shape::selectedShapeID;
        // The current letter once it has been traced (it has stars), else ب.
        int chosen = -1;
        if (current >= 0 && size_t(current) < catalogue->shapes.size() &&
            catalogue->shapes[size_t(current)].starsNumber != ShapesManager::Shape::StarsNumber::ZERO)
            chosen = current;
        // The chosen < 0 test skips this search when the current letter was accepted, and
        // otherwise ends it at the first match.
        for (size_t i = 0; chosen < 0 && i < catalogue->shapes.size(); ++i)
            if (catalogue->shapes[i].prefab && LatinOf(catalogue->shapes[i].prefab->name) == kDefaultLetter)
                chosen = int(i);
        if (chosen >= 0) {
            letterIndex = chosen;
            const auto& record = catalogue->shapes[size_t(chosen)];
            if (record.prefab) letter = LatinOf(record.prefab->name);
            if (auto* picture = letterPicture.Get()) picture->sprite = record.picture;
        }
    }
    engine::Object* paths = letterPaths.Get();
    engine::Transform* source = paths ? paths->transform().Find(letter) : nullptr;
    auto* from = source ? source->object().GetComponent<PathCreator>() : nullptr;
    if (!from) {
        engine::Log::Error("SnakeGame: no path for the letter '" + letter + "' in letterPaths; the scene's path stays");
        return;
    }
    // The sections are laid from this path later, so it is replaced here only once a source has
    // been found.
    creator->path = from->path;
    // The letter drawn under the path, placed as the path was.
    engine::Transform& to = creator->transform();
    to.SetPosition(source->position());
    to.localScale = source->localScale;
    auto* sprite = creator->object().GetComponent<engine::SpriteRenderer>();
    auto* fromSprite = source->object().GetComponent<engine::SpriteRenderer>();
    if (sprite && fromSprite) sprite->sprite = fromSprite->sprite;
    // A narrow screen shows the path with a margin, not the widest letter's room.
    engine::Camera* camera = engine::Camera::main();
    if (auto* fit = camera ? camera->object().GetComponent<CameraFit>() : nullptr;
        fit && !creator->path.points.empty()) {
        // The width is the path's horizontal span plus 3, held between 8 and the present minWidth.
        // With a minWidth of 14, a span of 7 gives 10, a span of 4 is raised from 7 to 8, and a
        // span of 20 stays at 14.
        float lo = creator->path.points[0].x, hi = lo;
        for (const engine::Vec2& p : creator->path.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        fit->minWidth = std::clamp(hi - lo + 3.f, 8.f, fit->minWidth);
    }
}

void SnakeGame::OnStart() {
    ChooseLetter();
    SayLetter();
}

// Returns silently when there is no catalogue, voice or valid index. Stopping first lets a
// repeated tap start the clip afresh.
void SnakeGame::SayLetter() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    engine::AudioSource* source = voice.Get();
    if (!catalogue || !source || letterIndex < 0 || size_t(letterIndex) >= catalogue->shapes.size()) return;
    source->Stop();
    source->clip = catalogue->shapes[size_t(letterIndex)].clip;
    source->Play();
}

// Runs once, when each spaced point has its section. The arguments (1, 1) must stay equal to those
// in Snake::OnStart, because places[i] is taken as the spot where section i was laid.
void SnakeGame::Wire() {
    Snake& s = *snake;
    const auto places = creator->path.LocateEvenlySpacedPoints(1, 1);
    const size_t n = s.sections.size();
    for (size_t i = 0; i < n; ++i) {
        auto* follower = s.sections[i] ? s.sections[i]->GetComponent<PathFollower>() : nullptr;
        if (!follower) continue;
        follower->SetPath(creator.Get());
        // Each starts where its own section lies, so the snake keeps its shape.
        if (i < places.size()) {
            follower->segmentIndex = places[i].segment;
            follower->interpolationAmount = places[i].t;
        }
        follower->SetDirection(forward);
        // Going forward, the next higher index is ahead. With five sections, section 0 gets
        // section 1, and section 4 leads with nullptr.
        follower->SetPrevSection(i + 1 < n && s.sections[i + 1] ? &s.sections[i + 1]->transform() : nullptr);
    }
    // Seeding with the real positions keeps the first OnUpdate after wiring from measuring a move
    // from the origin.
    lastPositions_.assign(n, engine::Vec2{0, 0});
    for (size_t i = 0; i < n; ++i)
        if (s.sections[i]) lastPositions_[i] = engine::Vec2(s.sections[i]->transform().position());
    wired = true;
    DressSections();
}

// Does nothing before Wire has run, because the followers have no path or neighbours yet.
void SnakeGame::TurnAround() {
    if (!wired) return;
    forward = !forward;
    ++turns;
    Snake& s = *snake;
    const size_t n = s.sections.size();
    for (size_t i = 0; i < n; ++i) {
        auto* follower = s.sections[i] ? s.sections[i]->GetComponent<PathFollower>() : nullptr;
        if (!follower) continue;
        follower->SetDirection(forward);
        // The section that was behind is now ahead.
        const size_t ahead = forward ? i + 1 : i - 1;
        // For i = 0 going backward, i - 1 wraps round to a huge size_t, so has must be tested
        // before ahead is used as an index. With five sections, section 4 then waits on section 3
        // and section 0 leads.
        const bool has = forward ? i + 1 < n : i > 0;
        follower->SetPrevSection(has && s.sections[ahead] ? &s.sections[ahead]->transform() : nullptr);
    }
    DressSections();
}

void SnakeGame::DressSections() {
    Snake& s = *snake;
    const size_t n = s.sections.size();
    for (size_t i = 0; i < n; ++i) {
        engine::Object* section = s.sections[i].Get();
        auto* sprite = section ? section->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!sprite) continue;
        const bool front = forward ? i + 1 == n : i == 0;
        sprite->sprite = front ? headSprite : bodySprite;
        // Sections overlap: the front one on top, then each behind it under the one before.
        sprite->sortingOrder = 10 + int(forward ? i : n - 1 - i);
    }
}

void SnakeGame::OnUpdate() {
    Snake* s = snake.Get();
    if (!s) return;
    if (!wired) {
        // Both lists are empty until Snake::OnStart fills them, so equal sizes alone would count
        // an unbuilt snake as complete. The return below leaves taps to the next frame.
        if (!s->sections.empty() && s->sections.size() == s->spacedPoints.size()) Wire();
        return;
    }
    if (engine::Input::GetMouseButtonDown(0) && !engine::EventSystem::IsPointerOverUI()) TurnAround();
    // Each section faces the way it moved; a jump from one end of the path to the other is not a move.
    for (size_t i = 0; i < s->sections.size() && i < lastPositions_.size(); ++i) {
        engine::Object* section = s->sections[i].Get();
        if (!section) continue;
        const engine::Vec2 now(section->transform().position());
        const engine::Vec2 moved = now - lastPositions_[i];
        const float length = glm::length(moved);
        // A section that hardly moved keeps its old rotation, since a near-zero vector has no
        // dependable direction. A move of (0, 0.02) gives 90 degrees.
        if (length > 1e-4f && length < 0.5f)
            section->transform().SetRotation(std::atan2(moved.y, moved.x) * 57.2957795f);
        // Stored even after a jump, so the next frame measures from the new place and turning
        // resumes.
        lastPositions_[i] = now;
    }
}

void SnakeGame::Reflect(engine::Reflector& r) {
    r.Field("snake", snake);
    r.Field("creator", creator);
    r.Field("letterPaths", letterPaths);
    r.Field("voice", voice);
    r.Field("letterPicture", letterPicture);
    r.Field("headSprite", headSprite);
    r.Field("bodySprite", bodySprite);
    r.Field("letter", letter);
    r.Field("letterIndex", letterIndex);
    r.Field("forward", forward);
    r.Field("wired", wired);
    r.Field("turns", turns);
    r.Method("SayLetter", &SnakeGame::SayLetter);
    r.Method("TurnAround", &SnakeGame::TurnAround);
}

}  // namespace game
