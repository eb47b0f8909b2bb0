/*
 * Mirrors rigidbodies, colliders and hinges from the scene into the physics world and brings the
 * results back. Components register themselves when enabled; Sync then pushes what changed, bodies
 * first, then colliders, then joints, since each stage uses ids made by the one before. A fixed
 * step syncs, simulates, writes poses and velocities back to the components and then delivers
 * trigger callbacks. Change detection rests on remembered values (applied_, watches, toBody_,
 * key_), which must be updated whenever either side is written.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "core/EngineInternals.h"
#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// Current() remembers its last answer here to skip the system lookup. The two are set and cleared
// as a pair, and the system's destructor clears them so that they can't dangle.
Engine* gCachedEngine = nullptr;
PhysicsSystem* gCachedSystem = nullptr;

// Rotation and translation only. Bodies carry no scale, so whatever scale an object has ends up in
// its collider's shape.
Affine2D Pose(Vec2 p, float degrees) {
    const float r = degrees * kDeg2Rad;
    Affine2D m;
    m.a = std::cos(r);
    m.b = std::sin(r);
    m.c = -m.b;
    m.d = m.a;
    m.tx = p.x;
    m.ty = p.y;
    return m;
}

bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)});
}

// Index in the high half, generation in the low: index 3 with generation 7 gives
// 0x0000000300000007. Unpack must mirror this layout.
uint64_t Pack(Handle h) {
    return uint64_t(h.index) << 32 | h.generation;
}
Handle Unpack(uint64_t v) {
    return {uint32_t(v >> 32), uint32_t(v)};
}

// Floats go in by their bits, so comparing keys is exact and a NaN equals itself instead of
// forcing a joint rebuild on each sync.
void Key(std::vector<uint32_t>& k, float v) {
    k.push_back(BitCast<uint32_t>(v));
}
void Key(std::vector<uint32_t>& k, Vec2 v) {
    Key(k, v.x);
    Key(k, v.y);
}
void Key(std::vector<uint32_t>& k, BodyId b) {
    k.push_back(b.index);
    k.push_back(b.generation);
}

}  // namespace

template <class T>
void PhysicsSystem::List(std::vector<T*>& list, T& item) {
    // slot_ records the item's place in the list, which lets Unlist find it without a search.
    item.slot_ = list.size();
    list.push_back(&item);
}

template <class T>
void PhysicsSystem::Unlist(std::vector<T*>& list, T& item) {
    // The last item moves into the gap, so removal takes constant time but does not keep the
    // order. The check leaves the list alone if the slot does not hold this item. Removing the
    // last item just writes it over itself before the pop.
    const size_t slot = item.slot_;
    if (slot >= list.size() || list[slot] != &item) return;
    list[slot] = list.back();
    list[slot]->slot_ = slot;
    list.pop_back();
}

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
    // Names are made only for the world's warnings, so enabling a collider builds none.
    world_.SetColliderNamer([](uint64_t userData) {
        // User data holds a packed handle, not a pointer, so a destroyed collider resolves to
        // null. Resolved pointers are cast to Component first and only then to the derived type.
        void* p = HandleTable::Resolve(Unpack(userData));
        if (!p) return std::string();
        const auto* c = static_cast<Collider2D*>(static_cast<Component*>(p));
        return c->object().Path() + " (" + c->TypeName() + ")";
    });
}

PhysicsSystem::~PhysicsSystem() {
    // Components still registered (objects the engine has not torn down) must not call back.
    for (auto* b : bodies_) b->system_ = nullptr;
    // Only the live entries; those past liveColliders_ have a null collider.
    for (size_t i = 0; i < liveColliders_; ++i) colliders_[i].collider->system_ = nullptr;
    for (auto* j : joints_) j->system_ = nullptr;
    if (gCachedSystem == this) {
        gCachedSystem = nullptr;
        gCachedEngine = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Current() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    if (e == gCachedEngine) return gCachedSystem;
    auto* s = e->GetSystem<PhysicsSystem>();
    if (!s) {
        // The error is logged once per process. The miss is not cached, so a system added later is
        // still found.
        static bool told = false;
        if (!told) Log::Error("physics: RegisterPhysicsModule was not called on this engine; physics does nothing");
        told = true;
        return nullptr;
    }
    gCachedEngine = e;
    gCachedSystem = s;
    return s;
}

// Gives null both for an id the world no longer knows and for a component that is already gone.
Collider2D* PhysicsSystem::ColliderOf(ColliderId id) const {
    if (!world_.IsValid(id)) return nullptr;
    void* p = HandleTable::Resolve(Unpack(world_.GetUserData(id)));
    return p ? static_cast<Collider2D*>(static_cast<Component*>(p)) : nullptr;
}

// ---- registration ----

void PhysicsSystem::Add(Rigidbody2D& b) {
    if (b.system_) return;
    b.system_ = this;
    List(bodies_, b);
    // Makes the colliders' stored versions stale, so each looks for its body again at its next
    // sync; this one may now be the nearest.
    ++rigidbodyVersion_;
    SyncBody(b);  // at once, so forces and moves right after enabling reach it
}

void PhysicsSystem::Remove(Rigidbody2D& b) {
    if (b.system_ != this) return;
    Unlist(bodies_, b);
    b.system_ = nullptr;
    // Must come before body_ is cleared, which would lose the id.
    world_.DestroyBody(b.body_);  // with the colliders built on it; they rebuild on their own
    b.body_ = {};
    b.watch_.Clear();
    // Colliders that were attached here now have to find another body or get a static one of their
    // own.
    ++rigidbodyVersion_;
}

void PhysicsSystem::Add(Collider2D& c) {
    if (c.system_) return;
    c.system_ = this;
    // Given once and kept through disabling and enabling, so a collider keeps its place in the
    // order. Numbers start at 1, as 0 means none yet.
    if (!c.order_) c.order_ = ++nextOrder_;
    // Entries past the live ones keep their watches' storage for colliders enabled again.
    c.slot_ = liveColliders_++;
    // The array grows only when no vacated entry is left past the live ones.
    if (c.slot_ == colliders_.size())
        colliders_.push_back({&c, {}});
    else
        colliders_[c.slot_].collider = &c;
}

void PhysicsSystem::Remove(Collider2D& c) {
    if (c.system_ != this) return;
    if (c.slot_ < liveColliders_ && colliders_[c.slot_].collider == &c) {
        // Lowering the count makes the last live entry the one to vacate. Removing slot 0 of 3
        // swaps entries 0 and 2, corrects the moved collider's slot_ to 0 and leaves entry 2 empty
        // but with its watch storage kept.
        ColliderEntry& last = colliders_[--liveColliders_];
        if (&last != &colliders_[c.slot_]) {
            std::swap(colliders_[c.slot_], last);
            colliders_[c.slot_].collider->slot_ = c.slot_;
        }
        last.collider = nullptr;
        last.watch.Clear();
    }
    c.system_ = nullptr;
    world_.DestroyCollider(c.id_);
    world_.DestroyBody(c.ownBody_);
    c.id_ = {};
    // The ids are reset so that enabling again starts from nothing and builds a new shape.
    c.ownBody_ = {};
    c.onBody_ = {};
    c.attached_ = {};
}

void PhysicsSystem::Add(HingeJoint2D& j) {
    if (j.system_) return;
    // The joint itself is built at the next Sync, when the bodies it needs have been synced.
    j.system_ = this;
    List(joints_, j);
}

void PhysicsSystem::Remove(HingeJoint2D& j) {
    if (j.system_ != this) return;
    Unlist(joints_, j);
    j.system_ = nullptr;
    world_.DestroyJoint(j.joint_);
    j.joint_ = {};
    j.key_.clear();
}

// ---- keeping the world in step with the scene ----

void PhysicsSystem::Sync() {
    // The order matters: colliders are built on body ids, and joints connect bodies that must
    // already exist.
    for (Rigidbody2D* b : bodies_) SyncBody(*b);
    for (size_t i = 0; i < liveColliders_; ++i)
        if (!UpToDate(colliders_[i])) SyncEntry(colliders_[i]);
    for (HingeJoint2D* j : joints_) SyncJoint(*j);
}

// Creates the body if there is none, otherwise pushes only what differs from applied_, the values
// the world was last given. Skipping equal values keeps an untouched component from overwriting
// the simulation.
void PhysicsSystem::SyncBody(Rigidbody2D& b) {
    Transform& t = b.transform();
    auto& a = b.applied_;
    if (!world_.IsValid(b.body_)) {
        const Vec3 p = t.position();
        BodyDef def;
        def.type = b.bodyType;
        def.position = {p.x, p.y};
        def.rotation = t.rotation();
        def.velocity = b.velocity;
        def.angularVelocity = b.angularVelocity;
        def.mass = b.mass;
        def.gravityScale = b.gravityScale;
        def.linearDamping = b.drag;
        def.angularDamping = b.angularDrag;
        def.fixedRotation = b.freezeRotation;
        def.userData = Pack(b.handle());
        b.body_ = world_.CreateBody(def);
        // The definition already carried these values, so recording them stops the next sync from
        // sending them again.
        a = {b.bodyType,        b.mass,     b.gravityScale,  b.drag, b.angularDrag,
             b.angularVelocity, b.velocity, b.freezeRotation};
        b.watch_.Capture(t);
        return;
    }
    // A script moved the object: the body jumps there.
    if (b.watch_.Changed(t)) {
        // WriteBack captures the watch after its own writes, so a change seen here did not come
        // from the simulation.
        const Vec3 p = t.position();
        world_.SetPose(b.body_, {p.x, p.y}, t.rotation());
        b.watch_.Capture(t);
    }
    // In these lines the assignment inside the call updates applied_ and passes the same value on,
    // so the two can't drift apart.
    if (b.bodyType != a.bodyType) world_.SetBodyType(b.body_, a.bodyType = b.bodyType);
    if (b.mass != a.mass) world_.SetMass(b.body_, a.mass = b.mass);
    if (b.gravityScale != a.gravityScale) world_.SetGravityScale(b.body_, a.gravityScale = b.gravityScale);
    if (b.drag != a.drag || b.angularDrag != a.angularDrag)
        world_.SetDamping(b.body_, a.drag = b.drag, a.angularDrag = b.angularDrag);
    if (b.freezeRotation != a.freezeRotation) world_.SetFixedRotation(b.body_, a.freezeRotation = b.freezeRotation);
    if (b.velocity != a.velocity) world_.SetVelocity(b.body_, a.velocity = b.velocity);
    if (b.angularVelocity != a.angularVelocity)
        world_.SetAngularVelocity(b.body_, a.angularVelocity = b.angularVelocity);
}

// The nearest rigidbody wins, starting with the collider's own object. Disabled ones have no
// system_ and are passed over in favour of one further up.
Rigidbody2D* PhysicsSystem::FindBodyFor(Collider2D& c) const {
    for (const Object* o = &c.object(); o; o = o->parentObject())
        if (auto* rb = o->GetComponent<Rigidbody2D>(); rb && rb->system_ == this && world_.IsValid(rb->body_))
            return rb;
    return nullptr;
}

void PhysicsSystem::SyncCollider(Collider2D& c) {
    // Brings one collider up to date without walking the others. system_ is tested first because
    // slot_ is meaningful only while registered here.
    if (c.system_ == this && !UpToDate(colliders_[c.slot_])) SyncEntry(colliders_[c.slot_]);
}

// The common case on every query: nothing moved, nothing changed.
bool PhysicsSystem::UpToDate(const ColliderEntry& entry) const {
    const Collider2D& c = *entry.collider;
    // Evaluation stops at the first mismatch. A false result only leads to SyncEntry, which works
    // out what actually has to be done.
    return c.rigidbodyVersion_ == rigidbodyVersion_ && c.id_ && c.isTrigger == c.trigger_ && entry.watch.Unchanged() &&
           c.object().layer == c.layer_ && !c.ShapeChanged();
}

void PhysicsSystem::SyncEntry(ColliderEntry& entry) {
    const auto change = entry.watch.Compare();
    Collider2D& c = *entry.collider;
    Transform& t = c.object().transform();
    // A plain move keeps the body found earlier. The ancestors are searched again only when the
    // hierarchy or the set of rigidbodies changed, or when the collider was lost with its body.
    const bool reattach = change == TransformWatch::Change::Hierarchy || c.rigidbodyVersion_ != rigidbodyVersion_ ||
                          !world_.IsValid(c.id_);
    bool rebuild = false;
    if (reattach || change != TransformWatch::Change::None) {
        Rigidbody2D* rb = nullptr;
        if (!reattach) {
            // Resolves to null for a collider without a rigidbody, which then goes on to its own
            // static body.
            void* p = HandleTable::Resolve(c.attached_);
            rb = p ? static_cast<Rigidbody2D*>(static_cast<Component*>(p)) : nullptr;
        } else {
            rb = FindBodyFor(c);
        }
        const Affine2D world = t.LocalToWorld();
        Affine2D pose;
        BodyId body;
        if (rb) {
            // A collider sits either on a rigidbody or on its own static body, so the latter goes
            // once a rigidbody is found.
            if (c.ownBody_) {
                world_.DestroyBody(c.ownBody_);
                c.ownBody_ = {};
            }
            const Transform& bt = rb->transform();
            const Vec3 bp = bt.position();
            pose = Pose({bp.x, bp.y}, bt.rotation());
            body = rb->body_;
            c.attached_ = rb->handle();
        } else {
            // Static on its own: a body of its own at the object's place; scale goes into the shape.
            const Vec2 p{world.tx, world.ty};
            const float rot = t.rotation();
            // The static body is reused while valid and moved only when its pose differs, so a
            // change of scale alone does not touch it.
            if (!world_.IsValid(c.ownBody_)) {
                BodyDef def;
                def.type = BodyType::Static;
                def.position = p;
                def.rotation = rot;
                c.ownBody_ = world_.CreateBody(def);
            } else if (p != c.ownPosition_ || rot != c.ownRotation_) {
                world_.SetPose(c.ownBody_, p, rot);
            }
            c.ownPosition_ = p;
            c.ownRotation_ = rot;
            pose = Pose(p, rot);
            body = c.ownBody_;
            c.attached_ = {};
        }
        // The collider's placement seen from its body. With an unturned body at (10, 0) and a
        // collider object at (12, 0) scaled by 2, a and d are 2 and tx is 2.
        const Affine2D toBody = pose.Inverse() * world;
        const float m[6] = {toBody.a, toBody.b, toBody.c, toBody.d, toBody.tx, toBody.ty};
        // A collider can't change bodies, so a new body means dropping the old shape and creating
        // another.
        if (!(body == c.onBody_) || !world_.IsValid(c.id_)) {
            world_.DestroyCollider(c.id_);
            c.id_ = {};
            c.onBody_ = body;
            rebuild = true;
        } else {
            // Compared with the matrix the shape was last built from, not with the last sync's, so
            // slow drift adds up until it passes the tolerance and is applied.
            for (int i = 0; i < 6; ++i)
                if (!Near(m[i], c.toBody_[i])) rebuild = true;
        }
        // Small drifts stay unapplied, so a moving body does not rebuild its shapes every step.
        if (rebuild) std::copy(m, m + 6, c.toBody_);
        // From here the watch and version describe the state just handled, so an unmoved collider
        // passes UpToDate next time.
        entry.watch.Capture(t);
        c.rigidbodyVersion_ = rigidbodyVersion_;
    }
    // ShapeChanged covers edits without any move. The block above was skipped then, so the matrix
    // is restored from toBody_.
    if (rebuild || c.ShapeChanged()) {
        Affine2D toBody;
        toBody.a = c.toBody_[0];
        toBody.b = c.toBody_[1];
        toBody.c = c.toBody_[2];
        toBody.d = c.toBody_[3];
        toBody.tx = c.toBody_[4];
        toBody.ty = c.toBody_[5];
        ColliderDef& def = defScratch_;
        {
            // Resets the shared definition while keeping the path vectors' storage. The paths must
            // be moved out before the reset, which would free them.
            std::vector<Path2D> paths = std::move(def.paths);
            def = ColliderDef{};
            def.paths = std::move(paths);
        }
        // Fills in geometry only; the common fields are set afterwards so that the different
        // collider kinds need not handle them.
        c.BuildShape(toBody, def);
        // Scaled to nothing (a pop-in animation starting at 0): no shape, and nothing to warn about.
        def.active = std::abs(toBody.a * toBody.d - toBody.b * toBody.c) > 1e-12f;
        def.isTrigger = c.isTrigger;
        def.layer = c.object().layer;
        def.density = c.density;
        def.userData = Pack(c.handle());
        def.order = c.order_;
        // Reshaping in place keeps the collider's id; a new one is made only when none is valid.
        if (world_.IsValid(c.id_))
            world_.SetColliderShape(c.id_, def);
        else
            c.id_ = world_.CreateCollider(c.onBody_, def);
        // The definition carried trigger and layer already, so they are recorded and the separate
        // setters below are skipped.
        c.trigger_ = c.isTrigger;
        c.layer_ = c.object().layer;
        return;
    }
    // Flag and layer changes alone are sent directly, without rebuilding the shape.
    if (c.isTrigger != c.trigger_) world_.SetColliderTrigger(c.id_, c.trigger_ = c.isTrigger);
    if (c.object().layer != c.layer_) world_.SetColliderLayer(c.id_, c.layer_ = c.object().layer);
}

void PhysicsSystem::SyncJoint(HingeJoint2D& j) {
    // Clearing the key along with the joint leaves nothing that a later sync could take for a
    // match.
    auto drop = [&] {
        world_.DestroyJoint(j.joint_);
        j.joint_ = {};
        j.key_.clear();
    };
    Rigidbody2D* own = j.object().GetComponent<Rigidbody2D>();
    if (!own || own->system_ != this || !world_.IsValid(own->body_)) {
        // The warning is given once while the rigidbody is missing and armed again when one
        // appears. A rigidbody that is merely disabled drops the joint without a message.
        if (!j.complained_ && !own)
            Log::Warning(j.object().Path() + " (HingeJoint2D): needs a Rigidbody2D on the same object; no joint");
        j.complained_ = !own;
        drop();
        return;
    }
    // Stays at its default when no connected body is set, which pins the joint to the world.
    BodyId other;
    if (j.connectedBody.handle()) {
        // Set but gone: the joint stays broken rather than pinning to the world.
        Rigidbody2D* cb = j.connectedBody.Get();
        if (!cb || cb->system_ != this || !world_.IsValid(cb->body_)) {
            drop();
            return;
        }
        other = cb->body_;
    }
    // The key gathers the inputs the joint is built from; if it matches the stored one, the joint
    // is left alone. Body ids include the generation, so a recreated body also changes the key.
    keyScratch_.clear();
    Key(keyScratch_, own->body_);
    Key(keyScratch_, other);
    Key(keyScratch_, j.anchor);
    // Left out when configured automatically, because the computed anchor is written back below
    // and would otherwise change the key and force another rebuild.
    if (!j.autoConfigureConnectedAnchor) Key(keyScratch_, j.connectedAnchor);
    // Four flags in one word: automatic anchor and motor alone give 1 | 8 = 9.
    keyScratch_.push_back(uint32_t(j.autoConfigureConnectedAnchor) | uint32_t(j.enableCollision) << 1 |
                          uint32_t(j.useLimits) << 2 | uint32_t(j.useMotor) << 3);
    Key(keyScratch_, j.limits.min);
    Key(keyScratch_, j.limits.max);
    Key(keyScratch_, j.motor.motorSpeed);
    Key(keyScratch_, j.motor.maxMotorTorque);
    if (world_.IsValid(j.joint_) && keyScratch_ == j.key_) return;
    world_.DestroyJoint(j.joint_);
    HingeDef def;
    def.body = own->body_;
    def.connectedBody = other;
    def.anchor = j.anchor;
    def.connectedAnchor = j.connectedAnchor;
    def.autoConfigureConnectedAnchor = j.autoConfigureConnectedAnchor;
    def.enableCollision = j.enableCollision;
    def.useLimits = j.useLimits;
    def.lowerAngle = j.limits.min;
    def.upperAngle = j.limits.max;
    def.useMotor = j.useMotor;
    def.motorSpeed = j.motor.motorSpeed;
    def.maxMotorTorque = j.motor.maxMotorTorque;
    j.joint_ = world_.CreateHinge(def);
    // Shows the anchor the world chose in the component's own field.
    if (j.autoConfigureConnectedAnchor && world_.IsValid(j.joint_))
        j.connectedAnchor = world_.GetHingeConnectedAnchor(j.joint_);
    j.key_ = keyScratch_;
}

// ---- the step ----

void PhysicsSystem::FixedUpdate(float dt) {
    // Scene changes go in before the step and results come out after it. Triggers are last, so
    // callbacks see the transforms of this step.
    Sync();
    world_.Step(dt);
    ++steps_;
    WriteBack();
    DeliverTriggers();
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody2D* b : bodies_) {
        // Static and sleeping bodies have not moved, so their transforms are left alone and their
        // watches stay quiet.
        if (!world_.IsValid(b->body_) || b->bodyType == BodyType::Static || !world_.IsAwake(b->body_)) continue;
        const Vec2 p = world_.GetPosition(b->body_);
        const float r = world_.GetRotation(b->body_);
        Transform& t = b->transform();
        // Without a parent, local and world values are the same and the matrix work is skipped.
        // Both branches keep the object's depth, which the 2D world knows nothing about.
        if (!t.parent()) {
            t.localPosition = {p.x, p.y, t.localPosition.z};
            t.localRotation = r;
        } else {
            t.SetPosition({p.x, p.y, t.position().z});
            t.SetRotation(r);
        }
        // Component and applied_ get the same value; otherwise the next SyncBody would take the
        // simulated velocity for a script's edit and send it back.
        b->velocity = b->applied_.velocity = world_.GetVelocity(b->body_);
        b->angularVelocity = b->applied_.angularVelocity = world_.GetAngularVelocity(b->body_);
        // Marks this pose as known, so the next sync does not treat it as a jump and reset the
        // body's pose.
        b->watch_.Capture(t);
    }
}

void PhysicsSystem::DeliverTriggers() {
    // Stored in a member first, so the loop walks the system's own list while callbacks act on the
    // world.
    contacts_ = world_.TriggerContacts();
    for (const TriggerContact& contact : contacts_) {
        Collider2D* a = ColliderOf(contact.a);
        Collider2D* b = ColliderOf(contact.b);
        if (!a || !b) continue;
        // Both handles are taken before the first callback runs, while the pointers are known to
        // be good.
        const Handle ha = a->handle(), hb = b->handle();
        // Each side hears about the other; hooks may destroy anything, so go by handles.
        for (auto [self, other] : {std::pair{ha, hb}, std::pair{hb, ha}}) {
            auto* me = static_cast<Component*>(HandleTable::Resolve(self));
            if (!me) continue;
            receivers_.clear();
            // Components on the collider's object, the collider included, are noted by handle, as
            // a callback may add or remove some while the list is being walked.
            for (Component* comp : me->object().GetComponents<Component>()) receivers_.push_back(comp->handle());
            for (Handle h : receivers_) {
                // Both sides are resolved again for each receiver, so a destroyed one shows up as
                // null and is skipped.
                auto* receiver = static_cast<Component*>(HandleTable::Resolve(h));
                auto* otherCollider = static_cast<Component*>(HandleTable::Resolve(other));
                // An earlier callback may have deactivated either side.
                if (!receiver || !otherCollider || !receiver->object().activeInHierarchy()) continue;
                EngineInternals::Guard(engine_, "OnTriggerEnter", receiver,
                                       [&] { receiver->OnTriggerEnter(otherCollider); });
            }
        }
    }
}

}  // namespace engine
