/*
 * Fits the camera, walls, floor and backdrop to the screen and keeps the resulting rectangle in
 * min_ and max_, from which Clamp and Contains answer. Fit runs on creation and again when
 * OnUpdate sees a size other than the one last fitted.
 */
#include "game/minigames/puzzle/PlayArea.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

namespace game {

engine::Vec2 PlayArea::Clamp(engine::Vec2 p, float margin) const {
    // The margin is cut to half the shorter side, because std::clamp needs a low bound no greater
    // than the high one. In an area 1 unit high, 0.8 becomes 0.5 and y lands on the middle line.
    const float m = std::min({margin, (max_.x - min_.x) / 2, (max_.y - min_.y) / 2});
    return {std::clamp(p.x, min_.x + m, max_.x - m), std::clamp(p.y, min_.y + m, max_.y - m)};
}

bool PlayArea::Contains(engine::Vec2 p) const {
    return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y;
}

void PlayArea::Fit() {
    engine::Camera* camera = engine::Camera::main();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Returning before the size is recorded keeps the mismatch, so without a camera OnUpdate tries
    // again on the next frame.
    if (!camera || w <= 0 || h <= 0) return;
    fittedWidth_ = w;
    fittedHeight_ = h;
    const float aspect = float(w) / float(h);
    // The size is half the visible height, so the view is 2 * size * aspect wide. With the
    // defaults, aspect 0.5 gives max(6, 12) = 12 and aspect 2 gives max(6, 3) = 6.
    camera->orthographicSize = std::max(baseOrthographicSize, minVisibleWidth / (2 * aspect));
    const engine::Vec3 c = camera->transform().position();
    const float halfH = camera->orthographicSize, halfW = halfH * aspect;
    min_ = {c.x - halfW, c.y - halfH + floorHeight};
    max_ = {c.x + halfW, c.y + halfH};
    // Each wall is a box just outside the area, taller than the view so nothing slips past.
    auto place = [&](engine::Transform* t, engine::Vec2 centre, engine::Vec2 size) {
        if (!t) return;
        t->SetPosition({centre.x, centre.y, 0});
        if (auto* box = t->object().GetComponent<engine::BoxCollider2D>()) {
            box->offset = {0, 0};
            box->size = size;
        }
    };
    const float tall = 4 * halfH + 2 * wallThickness, wide = 2 * halfW + 2 * wallThickness;
    // Centres sit half a thickness outward, which puts the inner faces exactly on min_ and max_.
    place(leftWall.Get(), {min_.x - wallThickness / 2, c.y}, {wallThickness, tall});
    place(rightWall.Get(), {max_.x + wallThickness / 2, c.y}, {wallThickness, tall});
    place(floor.Get(), {c.x, min_.y - wallThickness / 2}, {wide, wallThickness});
    // Exactly the view: a larger stretched picture costs the software renderer a rescale every frame.
    if (auto* back = backdrop.Get()) {
        back->SetPosition({c.x, c.y, back->position().z});
        back->localScale = {2 * halfW, 2 * halfH, 1};
    }
    if (auto* ground = floorView.Get()) {
        ground->SetPosition({c.x, min_.y - floorHeight / 2, 0});
        ground->sizeDelta = {2 * halfW + 1, floorHeight};
    }
}

void PlayArea::OnCreate() {
    Fit();
}

void PlayArea::OnUpdate() {
    if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) Fit();
}

void PlayArea::Reflect(engine::Reflector& r) {
    r.Field("leftWall", leftWall);
    r.Field("rightWall", rightWall);
    r.Field("floor", floor);
    r.Field("floorView", floorView);
    r.Field("backdrop", backdrop);
    r.Field("floorHeight", floorHeight);
    r.Field("wallThickness", wallThickness);
    r.Field("minVisibleWidth", minVisibleWidth);
    r.Field("baseOrthographicSize", baseOrthographicSize);
}

}  // namespace game
