/*
 * Switches an object between its scene placement and its upright one when the screen's orientation
 * changes. OnCreate records the scene values before the first Apply can overwrite them.
 */
#include "game/common/UprightLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace game {

void UprightLayout::OnCreate() {
    const engine::Vec3 p = transform().position();
    sidePosition_ = {p.x, p.y};
    sideScale_ = transform().localScale;
    OnUpdate();
}

void UprightLayout::OnUpdate() {
    engine::Engine& engine = engine::Engine::Current();
    const bool upright = engine.screenHeight() > engine.screenWidth();
    // applied_ starts at -1, which matches neither state, so the first call always applies. After
    // that, values are written only when the orientation flips, leaving other components free to
    // move the object in between.
    if (applied_ != (upright ? 1 : 0)) Apply(upright);
}

void UprightLayout::Apply(bool upright) {
    applied_ = upright ? 1 : 0;
    engine::Vec3 p = transform().position();
    // Position is in world units, while the scale below is local.
    if (setX) p.x = upright ? x : sidePosition_.x;
    if (setY) p.y = upright ? y : sidePosition_.y;
    transform().SetPosition(p);
    engine::Vec3& s = transform().localScale;
    if (scaleX > 0) s.x = upright ? scaleX : sideScale_.x;
    if (scaleY > 0) s.y = upright ? scaleY : sideScale_.y;
}

void UprightLayout::Reflect(engine::Reflector& r) {
    r.Field("setX", setX);
    r.Field("x", x);
    r.Field("setY", setY);
    r.Field("y", y);
    r.Field("scaleX", scaleX);
    r.Field("scaleY", scaleY);
}

}  // namespace game
