/*
 * Ties a collider component to the physics system: enabling registers it, disabling or destroying
 * removes it, and system_ is set only in between. Queries first bring this collider up to date
 * with the scene, then ask the world.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Registration, world ids and slot are left out of the copy, so the new collider starts
// unregistered and can't remove the original's shape.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      isTrigger(other.isTrigger),
      usedByComposite(other.usedByComposite),
      offset(other.offset),
      density(other.density) {}

Collider2D::~Collider2D() {
    if (system_) system_->Remove(*this);
}

void Collider2D::OnEnable() {
    if (auto* s = PhysicsSystem::Current()) s->Add(*this);
}

void Collider2D::OnDisable() {
    if (system_) system_->Remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!system_) return nullptr;
    // Syncing may choose another body, so attached_ is read only afterwards.
    system_->SyncCollider(const_cast<Collider2D&>(*this));
    void* p = HandleTable::Resolve(attached_);
    return p ? static_cast<Rigidbody2D*>(static_cast<Component*>(p)) : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (!system_) return false;
    system_->SyncCollider(const_cast<Collider2D&>(*this));
    return system_->world().ColliderContains(id_, point);
}

Bounds Collider2D::bounds() const {
    // The fallback is an empty box at the object's position, returned when unregistered or when
    // the world has no bounds to give.
    const Vec3 at = object().transform().position();
    Bounds b{at, at};
    Vec2 lo, hi;
    if (!system_) return b;
    system_->SyncCollider(const_cast<Collider2D&>(*this));
    if (system_->world().GetColliderBounds(id_, lo, hi)) {
        b.min = {lo.x, lo.y, at.z};
        b.max = {hi.x, hi.y, at.z};
    }
    return b;
}

void Collider2D::Reflect(Reflector& r) {
    r.Field("isTrigger", isTrigger);
    r.Field("usedByComposite", usedByComposite);
    r.Field("offset", offset);
    r.Field("density", density);
}

}  // namespace engine
