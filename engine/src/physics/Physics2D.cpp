/*
 * Static query interface over the current physics system. Spatial queries first sync the world
 * with the scene, so they see moves made since the last step, and then map the world's collider
 * ids back to components. Layer and gravity calls go straight to the world, as they don't depend
 * on transforms. With no physics system, queries come back empty and setters do nothing.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

PhysicsSystem* Synced() {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (s) s->Sync();
    return s;
}

// The cast keeps the bit pattern, so a mask of -1 selects all 32 layers.
uint32_t Mask(int layerMask) {
    return static_cast<uint32_t>(layerMask);
}

// No hit gives a default RaycastHit2D. The collider comes from an id lookup that can yield null,
// so transform() and rigidbody() check it.
RaycastHit2D ToHit(PhysicsSystem& s, const std::optional<CastHit>& hit) {
    RaycastHit2D out;
    if (!hit) return out;
    out.collider = s.ColliderOf(hit->collider);
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.fraction = hit->fraction;
    out.centroid = hit->centroid;
    return out;
}

}  // namespace

Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    PhysicsSystem* s = Synced();
    return s ? s->ColliderOf(s->world().OverlapPoint(point, Mask(layerMask))) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, out, layerMask);
    return out;
}

// Clears and refills the caller's vector, so one kept between calls reuses its storage. The return
// value counts the colliders that resolved, which may be fewer than the ids found.
int Physics2D::OverlapPointAll(Vec2 point, std::vector<Collider2D*>& results, int layerMask) {
    results.clear();
    PhysicsSystem* s = Synced();
    if (!s) return 0;
    // Scratch storage kept per thread to avoid an allocation on each query.
    static thread_local std::vector<ColliderId> ids;
    s->world().OverlapPointAll(point, ids, Mask(layerMask));
    for (ColliderId id : ids)
        if (Collider2D* c = s->ColliderOf(id)) results.push_back(c);
    return static_cast<int>(results.size());
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    PhysicsSystem* s = Synced();
    return s ? ToHit(*s, s->world().Raycast(origin, direction, distance, Mask(layerMask))) : RaycastHit2D{};
}

RaycastHit2D Physics2D::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, int layerMask) {
    PhysicsSystem* s = Synced();
    return s ? ToHit(*s, s->world().BoxCast(origin, size, angle, direction, distance, Mask(layerMask)))
             : RaycastHit2D{};
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The world stores whether two layers do collide, the opposite of this flag, hence the
    // negation here and in the getter.
    if (auto* s = PhysicsSystem::Current()) s->world().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    auto* s = PhysicsSystem::Current();
    // Without a system nothing is reported as ignored.
    return s && !s->world().GetLayerCollision(layerA, layerB);
}

Vec2 Physics2D::gravity() {
    auto* s = PhysicsSystem::Current();
    return s ? s->world().gravity() : Vec2{0, 0};
}

void Physics2D::SetGravity(Vec2 g) {
    if (auto* s = PhysicsSystem::Current()) s->world().SetGravity(g);
}

// Applies pending scene changes to the world now instead of at the next query or step.
void Physics2D::SyncTransforms() {
    Synced();
}

}  // namespace engine
