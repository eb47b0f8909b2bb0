/*
 * Builds a rope at start: the distance from hook to head gives a link count, slack adds to it, and
 * that many prefab copies are hinged one below the other, with the head on the last. The body
 * returned by one link is what the next hangs from, so the loop carries the chain's end in a
 * single pointer. Cutting ends the rope in two stages, first the tag and later the objects.
 */
#include "game/minigames/rope/Rope.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/minigames/rope/Head.h"
#include "game/minigames/rope/Link.h"

namespace game::CutTheRope {

int Rope::MeasuredLinks(float distance, float linkRadius) {
    // A quotient of 5.5 has the odd whole part 5 and rises to 6, while 4.5 stays at 4.
    const float measured = distance / (2 * linkRadius);
    // A zero radius gives infinity or NaN, which cannot be converted to int, so both count as no
    // links.
    if (!std::isfinite(measured) || measured < 0) return 0;
    // Ties to the even integer, whatever the process's rounding mode.
    const float down = std::floor(measured);
    const float rest = measured - down;
    // Capped while still a float, because a value beyond int's range cannot be converted. The cap
    // is one above kMostLinks, so CreateRope still sees that too many were asked for.
    int n = int(std::min(down, float(kMostLinks + 1)));
    if (rest > 0.5f || (rest == 0.5f && n % 2 != 0)) ++n;
    return n;
}

int Rope::LinksWithSlack(int measured, int slack) {
    // The division drops its fraction before the doubling: 15 links at slack 10 give 150 / 100 = 1
    // and so 17 links, while 9 links gain none.
    const int extra = measured * slack / 100;
    return measured + 2 * extra;
}

void Rope::OnStart() {
    // CreateRope appends, so entries already in this reflected list would otherwise stand before
    // the new links.
    links.clear();
    CreateRope();
}

void Rope::CreateRope() {
    const std::string name = "Rope '" + object().Path() + "'";
    const engine::Vec3 hookAt = hook->transform().position();
    const engine::Vec3 headAt = head->transform().position();
    // Measured in the plane, so a difference in depth adds no links.
    const float d = glm::length(engine::Vec2(hookAt) - engine::Vec2(headAt));
    engine::Log::Info(name + ": hook to head " + std::to_string(d));

    auto* circle = linkPrefab->GetComponent<engine::CircleCollider2D>();
    if (!circle) throw engine::MissingReferenceError(name + ": linkPrefab has no CircleCollider2D");
    // Written as a negation so that a NaN radius is refused too.
    if (!(circle->radius > 0)) {
        engine::Log::Error(name + ": linkPrefab's CircleCollider2D radius must be above 0; no links built");
        length = 0;
    } else {
        length = LinksWithSlack(MeasuredLinks(d, circle->radius), slack);
        // Slack can push a count over the limit: 190 links at slack 10 become 228 and are cut to
        // 200.
        if (length > kMostLinks) {
            engine::Log::Error(name + ": " + std::to_string(length) + " links asked for; built " +
                               std::to_string(kMostLinks));
            length = kMostLinks;
        }
    }

    engine::Engine& engine = engine::Engine::Current();
    engine::Rigidbody2D* current = hook.Get();
    for (int i = 0; i < length; ++i) {
        engine::Object* link = engine.Instantiate(*linkPrefab, linksParent.Get());
        float hingeDistance = defaultHingeDistance;
        if (i == 0) {
            // The first link sits on the hook, unseen: the rope seems to start at the hook.
            link->transform().SetPosition(current->transform().position());
            if (auto* sprite = link->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
            hingeDistance = 0;
        }
        auto* part = link->GetComponent<Link>();
        if (!part) throw engine::MissingReferenceError(name + ": linkPrefab has no Link");
        current = part->AttachToLink(current, hingeDistance);
        links.push_back(link);
        if (!current) throw engine::MissingReferenceError(name + ": linkPrefab has no Rigidbody2D");
    }
    // With no links built, current is still the hook and the head hangs straight from it.
    head->AttachToRope(current);
}

void Rope::DestroyRope() {
    engine::Engine& engine = engine::Engine::Current();
    for (const auto& ref : links) {
        engine::Object* link = ref.Get();
        if (!link || link->pendingDestroy()) continue;
        // The tag changes at once while the link lives on for two seconds; RopePlayer::CutRope,
        // for one, accepts only links tagged "Link".
        link->tag = "Untagged";
        engine.Destroy(link, 2);
    }
}

void Rope::Reflect(engine::Reflector& r) {
    r.Field("linkPrefab", linkPrefab);
    r.Field("linksParent", linksParent);
    r.Field("hook", hook);
    r.Field("head", head);
    r.Field("slack", slack);
    r.Field("defaultHingeDistance", defaultHingeDistance);
    r.Field("length", length);
    r.Field("links", links);
    r.Method("CreateRope", &Rope::CreateRope);
    r.Method("DestroyRope", &Rope::DestroyRope);
}

}  // namespace game::CutTheRope
