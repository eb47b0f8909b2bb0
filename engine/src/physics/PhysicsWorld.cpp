/*
 * Wraps a Box2D world behind ids made of a slot index and a generation, so callers hold no Box2D
 * pointers and a stale id simply finds nothing. Each collider turns into zero or more Box2D
 * fixtures whose user data is the collider's slot index; contact callbacks, layer filtering and
 * queries use that index to get back to the record. Body mass is set by the caller, not by the
 * shapes, so it is reapplied whenever shapes, body type or rotation lock change. Step turns queued
 * moves into velocities, runs the solver, and leaves the trigger pairs that began in that step to
 * be read before the next one. Angles are degrees at this interface and radians inside Box2D.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint32_t kGround = std::numeric_limits<uint32_t>::max();
// Upper limit for cast lengths, so that an infinite distance still gives a finite translation or
// ray end.
constexpr float kMaxQueryDistance = 1e6f;
// Box2D welds polygon points closer than this and asserts on what is left degenerate.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// A piece can keep three distinct points and still be nearly a line; UsablePiece rejects it when
// its area is at or below this.
constexpr float kMinPieceArea = 1e-6f;
// Solver passes per step. Hinged chains (ropes of up to 40 links with a weight at the end) need
// more than the usual 8/3 to stay within a few percent of their length at 50 Hz.
constexpr int kVelocityIterations = 12;
constexpr int kPositionIterations = 8;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    // Reached for a value outside the enum: such a body is treated as static.
    return b2_staticBody;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Applies Box2D's own welding and rejects what it would assert on.
bool UsablePiece(const Path2D& piece, std::vector<b2Vec2>& out) {
    // The buffer is the caller's and is reused from piece to piece, so points of the previous
    // piece must go first.
    out.clear();
    for (const Vec2& v : piece) {
        const b2Vec2 p = ToB2(v);
        bool unique = true;
        // Compares with the points already kept, so the first of a cluster survives. With Box2D's
        // stock slop of 0.005 the limit is 0.0025: a triangle with two corners 0.001 apart keeps
        // two points and is rejected below.
        for (const b2Vec2& q : out)
            if (b2DistanceSquared(p, q) < kWeldDistance * kWeldDistance) unique = false;
        if (unique) out.push_back(p);
    }
    if (out.size() < 3 || out.size() > b2_maxPolygonVertices) return false;
    Path2D welded;
    for (const b2Vec2& p : out) welded.push_back(FromB2(p));
    // SignedArea is negative for one winding direction; the absolute value accepts both.
    return std::abs(SignedArea(welded)) > kMinPieceArea;
}

// Pool of records addressed by index and generation. A freed slot is reused, last freed first, and
// its generation goes up, so an id {3, 1} stops resolving once slot 3 has moved on to generation
// 2. Records live in a vector: a pointer or reference to one is invalid after an Allocate that
// grows the pool.
template <class Rec>
struct Slots {
    std::vector<Rec> items;
    std::vector<uint32_t> freeList;
    size_t live = 0;

    uint32_t Allocate() {
        ++live;
        if (!freeList.empty()) {
            const uint32_t i = freeList.back();
            freeList.pop_back();
            items[i].alive = true;
            return i;
        }
        items.emplace_back();
        items.back().alive = true;
        return static_cast<uint32_t>(items.size() - 1);
    }
    void Free(uint32_t i) {
        Rec& r = items[i];
        r.Recycle();  // the record's vectors keep their storage for the next one in this slot
        r.alive = false;
        // Generation 0 marks the null id in Get, so the counter skips it when it wraps around.
        if (++r.generation == 0) r.generation = 1;
        freeList.push_back(i);
        --live;
    }
    template <class Id>
    Rec* Get(Id id) {
        // Rejects the null id and indices beyond the pool before touching the vector.
        if (id.generation == 0 || id.index >= items.size()) return nullptr;
        Rec& r = items[id.index];
        return r.alive && r.generation == id.generation ? &r : nullptr;
    }
    template <class Id>
    const Rec* Get(Id id) const {
        return const_cast<Slots*>(this)->Get(id);
    }
};

// Closest points between a fixture's shape and the cast box, skins left out.
b2DistanceOutput Distance(const b2Shape* shape, const b2Transform& xfA, const b2PolygonShape& box,
                          const b2Transform& xfB) {
    b2DistanceInput di;
    di.proxyA.Set(shape, 0);
    di.proxyB.Set(&box, 0);
    di.transformA = xfA;
    di.transformB = xfB;
    di.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as its starting simplex; a count of zero tells it there is none.
    // The struct does not initialise itself.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &di);
    return out;
}

}  // namespace

// Owns the Box2D world and the records, and is itself the world's contact listener and filter.
// Box2D keeps plain pointers to it, so it must stay at one address for its lifetime; PhysicsWorld
// holds it through a unique_ptr.
struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    struct BodyRec {
        uint32_t generation = 1;
        bool alive = false;
        b2Body* body = nullptr;
        // Requested mass in kg. It is kept while the body is static or kinematic, where Box2D
        // reports 0, and is applied when the body becomes dynamic.
        float mass = 1;
        uint64_t userData = 0;
        std::vector<uint32_t> colliders;
        // True while this body's index is in the moving list; it stops the index from being listed
        // twice.
        bool hasMove = false;
        b2Vec2 moveTarget{0, 0};
        b2Vec2 savedVelocity{0, 0};
        void Recycle() {
            body = nullptr;
            mass = 1;
            userData = 0;
            colliders.clear();
            hasMove = false;
            moveTarget = savedVelocity = {0, 0};
        }
    };
    struct ColliderRec {
        uint32_t generation = 1;
        bool alive = false;
        // Slot index of the owning body. No generation is needed, because a body's colliders are
        // freed together with it.
        uint32_t body = 0;
        ColliderDef def;
        // Switched by SetColliderEnabled and separate from def.active: fixtures exist when both
        // are true, so replacing def does not undo a disable.
        bool enabled = true;
        uint64_t sequence = 0;  // creation order
        uint64_t order = 0;     // the caller's key, sorted before sequence
        // Owned by the Box2D world. Empty for a disabled or degenerate collider, which keeps a
        // valid id but takes no part in contacts or queries.
        std::vector<b2Fixture*> fixtures;
        // def stays as it is: the next CreateCollider assigns over it, reusing its paths and label.
        void Recycle() {
            body = 0;
            enabled = true;
            sequence = order = 0;
            fixtures.clear();
        }
    };
    struct JointRec {
        uint32_t generation = 1;
        bool alive = false;
        b2RevoluteJoint* joint = nullptr;
        void Recycle() { joint = nullptr; }
    };

    b2World world;
    b2Body* ground = nullptr;
    Slots<BodyRec> bodies;
    Slots<ColliderRec> colliders;
    Slots<JointRec> joints;
    uint64_t nextSequence = 0;
    // One row per layer; bit y of row x says whether layers x and y collide. SetLayerCollision
    // keeps it symmetric, which lets ShouldCollide look at one row.
    uint32_t matrix[kPhysicsLayerCount];
    std::vector<TriggerContact> triggers;
    // Slot indices of bodies with a MovePosition waiting for the next Step.
    std::vector<uint32_t> moving;
    std::function<std::string(uint64_t)> namer;

    // Name for log messages: the collider's own label, else what the namer gives for its user
    // data, else a fixed word. The namer runs when a message is built, not when a collider is
    // created.
    std::string Named(const ColliderDef& d) const {
        if (!d.label.empty()) return d.label;
        if (namer)
            if (std::string name = namer(d.userData); !name.empty()) return name;
        return "collider";
    }

    // Trigger pairs in contact, by collider pair: how many piece contacts touch right now. An
    // entry at zero is dropped after the next step unless a piece touches again by then.
    struct PairKey {
        uint32_t ai, ag, bi, bg;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            uint64_t h = (uint64_t(k.ai) << 32 | k.ag) * 0x9E3779B97F4A7C15ull;
            return size_t(h ^ ((uint64_t(k.bi) << 32 | k.bg) + (h << 6) + (h >> 2)));
        }
    };
    std::unordered_map<PairKey, int, PairHash> touching;

    // Query scratch, reused so steady-state queries do not allocate.
    mutable std::vector<b2Fixture*> candidates;
    // Both scratch vectors are written by const query methods, so one world cannot serve two
    // queries at the same time, and a result left here lasts until the next query.
    mutable std::vector<std::pair<uint32_t, uint32_t>> ordered;  // (collider index, unused)

    // Tie-break shared by the queries: lower order first, then the older collider. Order 1 with
    // sequence 9 comes before order 2 with sequence 3. Sequence numbers are never shared by two
    // live colliders, so two different ones never compare equal.
    bool Before(uint32_t x, uint32_t y) const {
        const ColliderRec &a = colliders.items[x], &b = colliders.items[y];
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    }

    explicit Impl(Vec2 gravity) : world(ToB2(gravity)) {
        // All bits set: every layer collides with every other until SetLayerCollision clears a
        // pair.
        std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
        world.SetContactListener(this);
        world.SetContactFilter(this);
        b2BodyDef gd;
        // A default b2BodyDef is a static body at the origin with no rotation. Hinges without a
        // connected body attach here, which makes their connected anchor a world position.
        ground = world.CreateBody(&gd);
    }

    // Box2D's user data getter is not const; it only reads here.
    static uint32_t IndexOf(const b2Fixture* f) {
        return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    ColliderId IdOf(const b2Fixture* f) const {
        const uint32_t i = IndexOf(f);
        return {i, colliders.items[i].generation};
    }
    const ColliderRec& RecOf(const b2Fixture* f) const { return colliders.items[IndexOf(f)]; }

    // ---- Box2D callbacks: record only, the world is locked here ----
    static PairKey KeyOf(ColliderId a, ColliderId b) {
        // Box2D may report the two fixtures in either order. Putting the lower index first gives
        // both orders the same key.
        if (b.index < a.index) std::swap(a, b);
        return {a.index, a.generation, b.index, b.generation};
    }
    // Counts touching piece contacts for each pair in which at least one side is a sensor. A
    // trigger made of three pieces that meets one box can begin three contacts, but the first
    // alone creates the entry, so the pair is reported once.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        const ColliderId ia = IdOf(a), ib = IdOf(b);
        auto [it, fresh] = touching.try_emplace(KeyOf(ia, ib), 0);
        ++it->second;
        if (fresh) triggers.push_back({ia, ib});
    }
    // Does not look at the sensor flags: a pair that was never counted has no entry and is
    // ignored. The entry stays at zero instead of being erased here, so a contact that begins
    // again in the next step does not count as new.
    void EndContact(b2Contact* contact) override {
        auto it = touching.find(KeyOf(IdOf(contact->GetFixtureA()), IdOf(contact->GetFixtureB())));
        if (it != touching.end() && it->second > 0) --it->second;
    }
    // Replaces Box2D's category, mask and group test with the layer matrix. The layer is read from
    // the record at call time and not stored on the fixture, so a layer change needs a Refilter
    // but no rebuild. Layers are clamped when stored, which keeps the index and the shift in
    // range.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const int la = RecOf(a).def.layer, lb = RecOf(b).def.layer;
        return (matrix[la] >> lb) & 1u;
    }

    // Gives a dynamic body exactly the requested mass while its shapes decide the centre and how
    // the mass is spread. Must run after anything that makes Box2D recompute mass from densities,
    // such as adding or destroying fixtures, or the requested value is lost.
    void ApplyMass(BodyRec& b) {
        if (b.body->GetType() != b2_dynamicBody) return;
        b.body->ResetMassData();
        b2MassData md;
        b.body->GetMassData(&md);
        if (md.mass <= 0) {
            // No shapes with area: a point mass, or it would not respond to gravity or forces.
            md.center.SetZero();
            md.I = 0;
        } else {
            // Inertia grows in proportion to mass. If the shapes add up to 2 kg with inertia 0.5
            // and the body should weigh 6 kg, the inertia becomes 0.5 * 6 / 2 = 1.5. Densities
            // therefore matter relative to each other, not for the total.
            md.I *= b.mass / md.mass;
        }
        md.mass = b.mass;
        b.body->SetMassData(&md);
    }

    void ClearFixtures(ColliderRec& c) {
        b2Body* body = bodies.items[c.body].body;
        for (b2Fixture* f : c.fixtures) body->DestroyFixture(f);
        c.fixtures.clear();
    }

    void AddFixture(ColliderRec& c, uint32_t index, const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = c.def.density;
        fd.friction = c.def.friction;
        fd.restitution = c.def.restitution;
        fd.isSensor = c.def.isTrigger;
        // The link from a Box2D fixture back to its collider record; IndexOf reads it.
        fd.userData.pointer = index;
        c.fixtures.push_back(bodies.items[c.body].body->CreateFixture(&fd));
    }

    // Rebuilds the collider's fixtures from def and is the single place that creates them. Old
    // fixtures are destroyed first, which ends their contacts, but their entries in the touching
    // map survive until the end of the next Step. A trigger that is rebuilt while overlapping
    // something therefore does not report that pair again, as long as they still touch in that
    // step.
    void BuildFixtures(ColliderRec& c, uint32_t index) {
        ClearFixtures(c);
        if (c.enabled && c.def.active) {
            const ColliderDef& d = c.def;
            const auto who = [this, &d] { return Named(d); };  // only for warnings
            switch (d.kind) {
                case ShapeKind::Circle: {
                    // Also catches NaN and negative radii. Leaving the switch without a fixture is
                    // a valid outcome; the mass is still reapplied below.
                    if (!std::isfinite(d.radius) || d.radius < kWeldDistance || !Finite(d.offset)) {
                        Log::Warning(who() + ": circle radius " + std::to_string(d.radius) +
                                     " is degenerate; the collider has no shape");
                        break;
                    }
                    b2CircleShape s;
                    s.m_radius = d.radius;
                    s.m_p = ToB2(d.offset);
                    AddFixture(c, index, s);
                    break;
                }
                case ShapeKind::Box: {
                    // Negative sizes count by their magnitude, so a size of (-2, 1) builds the
                    // same box as (2, 1).
                    const float hx = std::abs(d.size.x) * 0.5f, hy = std::abs(d.size.y) * 0.5f;
                    if (!Finite(d.size) || !Finite(d.offset) || !std::isfinite(d.angle) || hx < kWeldDistance ||
                        hy < kWeldDistance) {
                        Log::Warning(who() + ": box size (" + std::to_string(d.size.x) + ", " +
                                     std::to_string(d.size.y) + ") is degenerate; the collider has no shape");
                        break;
                    }
                    b2PolygonShape s;
                    s.SetAsBox(hx, hy, ToB2(d.offset), d.angle * kDeg2Rad);
                    AddFixture(c, index, s);
                    break;
                }
                case ShapeKind::Polygon: {
                    int dropped = 0;
                    std::vector<b2Vec2> pts;
                    for (size_t p = 0; p < d.paths.size(); ++p) {
                        // A copy, since the offset is added to the points and def must keep the
                        // original path for later rebuilds.
                        Path2D path = d.paths[p];
                        for (Vec2& v : path) v += d.offset;
                        // Box2D polygons must be convex and have at most b2_maxPolygonVertices
                        // points, so an outline may become several fixtures of one collider.
                        ConvexDecomposition parts = DecomposeConvex(path, b2_maxPolygonVertices);
                        if (!parts.warning.empty())
                            Log::Warning(who() + ": path " + std::to_string(p) + ": " + parts.warning);
                        for (const Path2D& piece : parts.pieces) {
                            // Pieces Box2D would assert on are counted and skipped; the remaining
                            // pieces of the path are still added.
                            if (!UsablePiece(piece, pts)) {
                                ++dropped;
                                continue;
                            }
                            b2PolygonShape s;
                            s.Set(pts.data(), static_cast<int32>(pts.size()));
                            AddFixture(c, index, s);
                        }
                    }
                    if (dropped)
                        Log::Warning(who() + ": " + std::to_string(dropped) +
                                     " sliver piece(s) too thin to simulate were left out");
                    if (d.paths.empty()) Log::Warning(who() + ": polygon has no paths; the collider has no shape");
                    break;
                }
            }
        }
        // Runs for a disabled or degenerate collider too: destroying the old fixtures has already
        // changed the body's mass data.
        ApplyMass(bodies.items[c.body]);
    }

    void Refilter(ColliderRec& c) {
        // Makes Box2D ask ShouldCollide again for existing contacts and look for new pairs at the
        // next step.
        for (b2Fixture* f : c.fixtures) f->Refilter();
    }

    // With bodyGoing set, fixtures, the body's list and its mass are left alone: Box2D destroys
    // the fixtures with the body, and DestroyBody is looping over that very list, so erasing from
    // it here would break the loop.
    void DestroyColliderRec(uint32_t index, bool bodyGoing) {
        ColliderRec& c = colliders.items[index];
        if (!bodyGoing) {
            // Comes before Free, whose Recycle resets the body index and fixture list that this
            // and the next lines read.
            ClearFixtures(c);
            BodyRec& b = bodies.items[c.body];
            b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), index), b.colliders.end());
            ApplyMass(b);
        }
        colliders.Free(index);
    }

    // Tests the layer alone, so triggers are found by queries just like solid colliders.
    bool Accepts(const b2Fixture* f, uint32_t mask) const { return (mask >> RecOf(f).def.layer) & 1u; }

    // Fills candidates with fixtures whose broad-phase box meets the given one. Those boxes are
    // larger than the shapes, so callers must test the shapes themselves.
    void Gather(const b2AABB& box, uint32_t mask) const {
        struct Cb : b2QueryCallback {
            const Impl* self;
            uint32_t mask;
            bool ReportFixture(b2Fixture* f) override {
                if (self->Accepts(f, mask)) self->candidates.push_back(f);
                return true;
            }
        } cb;
        cb.self = this;
        cb.mask = mask;
        candidates.clear();
        world.QueryAABB(&cb, box);
    }

    // Colliders containing p, sorted by creation order, each once.
    void PointHits(Vec2 point, uint32_t mask) const {
        const b2Vec2 p = ToB2(point);
        b2AABB box;
        box.lowerBound = p - b2Vec2(1e-5f, 1e-5f);
        box.upperBound = p + b2Vec2(1e-5f, 1e-5f);
        Gather(box, mask);
        ordered.clear();
        for (b2Fixture* f : candidates) {
            // The tree holds enlarged boxes: confirm against the shape itself.
            if (!f->TestPoint(p)) continue;
            const uint32_t i = IndexOf(f);
            ordered.push_back({i, 0});
        }
        const auto before = [this](const std::pair<uint32_t, uint32_t>& x, const std::pair<uint32_t, uint32_t>& y) {
            return Before(x.first, y.first);
        };
        std::sort(ordered.begin(), ordered.end(), before);
        // One collider may match through several pieces. Sorting puts its entries next to each
        // other, and as the second value is 0 throughout, unique reduces them to one.
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    }
};

PhysicsWorld::PhysicsWorld(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl_->world.SetGravity(ToB2(gravity));
}
Vec2 PhysicsWorld::gravity() const {
    return FromB2(impl_->world.GetGravity());
}

// ---- bodies ----

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    assert(!impl_->world.IsLocked());
    const uint32_t i = impl_->bodies.Allocate();
    auto& rec = impl_->bodies.items[i];
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    // Box2D asserts on non-finite positions, angles and velocities, so each such value falls back
    // to zero by itself and the body is still created.
    bd.position = Finite(def.position) ? ToB2(def.position) : b2Vec2(0, 0);
    bd.angle = std::isfinite(def.rotation) ? def.rotation * kDeg2Rad : 0;
    bd.linearVelocity = Finite(def.velocity) ? ToB2(def.velocity) : b2Vec2(0, 0);
    bd.angularVelocity = std::isfinite(def.angularVelocity) ? def.angularVelocity * kDeg2Rad : 0;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.fixedRotation = def.fixedRotation;
    // The slot index has to be known before the Box2D body is made, hence the Allocate at the top.
    // Allocate may move the records, so the reference is taken after it.
    bd.userData.pointer = i;
    rec.body = impl_->world.CreateBody(&bd);
    rec.userData = def.userData;
    rec.mass = 1;
    const BodyId id{i, rec.generation};
    // Goes through SetMass so that a bad mass in the definition gets the same warning and
    // replacement as a later change.
    SetMass(id, def.mass);
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    // Order matters from here on: joint and collider records are released while the Box2D body
    // still exists, because its joint list is what leads to them. Joints go whichever of their two
    // bodies is destroyed.
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    assert(!impl_->world.IsLocked());
    // Box2D takes the joints down with the body; drop our records of them first.
    for (b2JointEdge* e = b->body->GetJointList(); e; e = e->next)
        impl_->joints.Free(static_cast<uint32_t>(e->joint->GetUserData().pointer));
    for (uint32_t c : b->colliders) impl_->DestroyColliderRec(c, true);
    impl_->world.DestroyBody(b->body);
    // A pending move must not outlive the body: Step would use the record's null body, or move
    // whatever body takes the slot next.
    impl_->moving.erase(std::remove(impl_->moving.begin(), impl_->moving.end(), id.index), impl_->moving.end());
    impl_->bodies.Free(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return impl_->bodies.Get(id) != nullptr;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.live;
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    auto* b = impl_->bodies.Get(id);
    if (!b || b->body->GetType() == ToB2(type)) return;
    assert(!impl_->world.IsLocked());
    b->body->SetType(ToB2(type));
    // Box2D recomputes mass from the shapes on a type change, and a body turning dynamic needs the
    // mass stored while it had another type.
    impl_->ApplyMass(*b);
}

BodyType PhysicsWorld::GetBodyType(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    if (!b) return BodyType::Static;
    switch (b->body->GetType()) {
        case b2_dynamicBody:
            return BodyType::Dynamic;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        default:
            return BodyType::Static;
    }
}

// Stores the mass for any body type, but it takes effect in Box2D on dynamic ones. Zero, negative
// and non-finite values are replaced, since Box2D would turn a mass of zero or less into 1 kg.
void PhysicsWorld::SetMass(BodyId id, float kg) {
    auto* b = impl_->bodies.Get(id);
    if (!b) return;
    if (!std::isfinite(kg) || kg <= 0) {
        Log::Warning("body mass " + std::to_string(kg) + " is not positive; using 0.0001");
        kg = 0.0001f;
    }
    b->mass = kg;
    impl_->ApplyMass(*b);
}

float PhysicsWorld::GetMass(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? b->body->GetMass() : 0;
}

void PhysicsWorld::SetGravityScale(BodyId id, float scale) {
    if (auto* b = impl_->bodies.Get(id)) {
        b->body->SetGravityScale(scale);
        // A sleeping body is skipped by the solver and would not notice the new scale.
        b->body->SetAwake(true);
    }
}
float PhysicsWorld::GetGravityScale(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? b->body->GetGravityScale() : 0;
}

void PhysicsWorld::SetFixedRotation(BodyId id, bool fixed) {
    if (auto* b = impl_->bodies.Get(id)) {
        b->body->SetFixedRotation(fixed);
        // SetFixedRotation resets the mass data from the shapes, so the requested mass has to be
        // put back.
        impl_->ApplyMass(*b);
    }
}

void PhysicsWorld::SetDamping(BodyId id, float linear, float angular) {
    if (auto* b = impl_->bodies.Get(id)) {
        // Negative damping would add speed over time, so it is raised to zero.
        b->body->SetLinearDamping(std::max(0.0f, linear));
        b->body->SetAngularDamping(std::max(0.0f, angular));
    }
}

// Teleports at once, without sweeping through what lies between. Non-finite input leaves the body
// where it is.
void PhysicsWorld::SetPose(BodyId id, Vec2 position, float rotationDegrees) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !Finite(position) || !std::isfinite(rotationDegrees)) return;
    assert(!impl_->world.IsLocked());
    b->body->SetTransform(ToB2(position), rotationDegrees * kDeg2Rad);
    // A body that has fallen asleep must see what it was moved into: asleep on both sides, a
    // contact is never updated, so a trigger would not hear of it.
    b->body->SetAwake(true);
}

Vec2 PhysicsWorld::GetPosition(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? FromB2(b->body->GetPosition()) : Vec2{0, 0};
}
float PhysicsWorld::GetRotation(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? b->body->GetAngle() * kRad2Deg : 0;
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 v) {
    if (auto* b = impl_->bodies.Get(id); b && Finite(v)) b->body->SetLinearVelocity(ToB2(v));
}
Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? FromB2(b->body->GetLinearVelocity()) : Vec2{0, 0};
}
void PhysicsWorld::SetAngularVelocity(BodyId id, float w) {
    if (auto* b = impl_->bodies.Get(id); b && std::isfinite(w)) b->body->SetAngularVelocity(w * kDeg2Rad);
}
float PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? b->body->GetAngularVelocity() * kRad2Deg : 0;
}

void PhysicsWorld::AddForce(BodyId id, Vec2 force) {
    if (auto* b = impl_->bodies.Get(id); b && Finite(force)) b->body->ApplyForceToCenter(ToB2(force), true);
}
void PhysicsWorld::AddImpulse(BodyId id, Vec2 impulse) {
    if (auto* b = impl_->bodies.Get(id); b && Finite(impulse)) b->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

// Queues a target for the next Step, which gets there by velocity so that contacts react to the
// motion. A later call before that step replaces the target. Static bodies have no velocity and
// are teleported at once.
void PhysicsWorld::MovePosition(BodyId id, Vec2 position) {
    auto* b = impl_->bodies.Get(id);
    if (!b || !Finite(position)) return;
    if (b->body->GetType() == b2_staticBody) {
        SetPose(id, position, GetRotation(id));
        return;
    }
    // Listing a body twice would make Step save its velocity a second time, after the move
    // velocity was set, and then restore that one.
    if (!b->hasMove) impl_->moving.push_back(id.index);
    b->hasMove = true;
    b->moveTarget = ToB2(position);
}

bool PhysicsWorld::IsAwake(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b && b->body->IsAwake();
}
uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    const auto* b = impl_->bodies.Get(id);
    return b ? b->userData : 0;
}

// ---- colliders ----

void PhysicsWorld::SetColliderNamer(std::function<std::string(uint64_t)> namer) {
    impl_->namer = std::move(namer);
}

ColliderId PhysicsWorld::CreateCollider(BodyId bodyId, const ColliderDef& def) {
    auto* b = impl_->bodies.Get(bodyId);
    if (!b) {
        Log::Error(impl_->Named(def) + ": its body does not exist");
        return {};
    }
    assert(!impl_->world.IsLocked());
    const uint32_t i = impl_->colliders.Allocate();
    auto& c = impl_->colliders.items[i];
    c.body = bodyId.index;
    c.def = def;
    // The layer is used as an array index and as a shift count, so it is brought into range once
    // here rather than at each use.
    c.def.layer = std::clamp(def.layer, 0, kPhysicsLayerCount - 1);
    // Rises with each collider and is not reset on reuse of a slot, so it gives age even though
    // slot indices do not.
    c.sequence = ++impl_->nextSequence;
    c.order = def.order;
    impl_->bodies.items[bodyId.index].colliders.push_back(i);
    // Can end with no fixtures, for an inactive or degenerate definition. The id is valid
    // regardless, and SetColliderShape can give it a shape later.
    impl_->BuildFixtures(c, i);
    return {i, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    if (!impl_->colliders.Get(id)) return;
    assert(!impl_->world.IsLocked());
    impl_->DestroyColliderRec(id.index, false);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->colliders.Get(id) != nullptr;
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.live;
}

// Replaces the whole definition, including layer, trigger flag, order and user data. The id, the
// creation sequence and the enabled flag stay as they were.
void PhysicsWorld::SetColliderShape(ColliderId id, const ColliderDef& def) {
    auto* c = impl_->colliders.Get(id);
    if (!c) return;
    assert(!impl_->world.IsLocked());
    c->def = def;
    c->def.layer = std::clamp(def.layer, 0, kPhysicsLayerCount - 1);
    c->order = def.order;
    impl_->BuildFixtures(*c, id.index);
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    auto* c = impl_->colliders.Get(id);
    if (!c || c->enabled == enabled) return;
    assert(!impl_->world.IsLocked());
    c->enabled = enabled;
    // Disabling destroys the fixtures and enabling makes them again from def, so the body's centre
    // of mass and inertia may shift while its total mass stays the same.
    impl_->BuildFixtures(*c, id.index);
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    return c && c->enabled;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    auto* c = impl_->colliders.Get(id);
    if (!c) return;
    c->def.layer = std::clamp(layer, 0, kPhysicsLayerCount - 1);
    // The fixtures are kept: they do not store the layer, so having Box2D filter them again is
    // enough.
    impl_->Refilter(*c);
}
int PhysicsWorld::GetColliderLayer(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    return c ? c->def.layer : 0;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    auto* c = impl_->colliders.Get(id);
    if (!c || c->def.isTrigger == isTrigger) return;
    c->def.isTrigger = isTrigger;
    for (b2Fixture* f : c->fixtures) f->SetSensor(isTrigger);
}
bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    return c && c->def.isTrigger;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    if (!c) return {};
    // The body slot is live whenever the collider is, so its current generation is the right one
    // for the id.
    return {c->body, impl_->bodies.items[c->body].generation};
}
uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    return c ? c->def.userData : 0;
}
int PhysicsWorld::PieceCount(ColliderId id) const {
    const auto* c = impl_->colliders.Get(id);
    return c ? static_cast<int>(c->fixtures.size()) : 0;
}

// ---- layers ----

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kPhysicsLayerCount || b >= kPhysicsLayerCount) {
        Log::Error("layer collision: layers " + std::to_string(a) + ", " + std::to_string(b) + " out of 0..31");
        return;
    }
    // Called for both directions to keep the matrix symmetric. Turning off layers 2 and 5 clears
    // bit 5 in row 2 and bit 2 in row 5.
    auto set = [&](int x, int y) {
        if (collide)
            impl_->matrix[x] |= 1u << y;
        else
            impl_->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Contacts that already exist are filtered again at the next step.
    for (auto& c : impl_->colliders.items)
        if (c.alive && (c.def.layer == a || c.def.layer == b)) impl_->Refilter(c);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kPhysicsLayerCount || b >= kPhysicsLayerCount) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

// ---- joints ----

JointId PhysicsWorld::CreateHinge(const HingeDef& def) {
    auto* own = impl_->bodies.Get(def.body);
    if (!own) {
        Log::Error("hinge joint: its body does not exist");
        return {};
    }
    b2Body* other = impl_->ground;
    // Without a connected body the hinge holds to the ground body. A connected id that no longer
    // resolves is an error instead, so the body is not pinned to the world by mistake.
    if (def.connectedBody) {
        auto* ob = impl_->bodies.Get(def.connectedBody);
        if (!ob) {
            Log::Error("hinge joint: the connected body no longer exists");
            return {};
        }
        // Box2D asserts that a joint's two bodies differ.
        if (ob == own) {
            Log::Error("hinge joint: a body cannot be connected to itself");
            return {};
        }
        other = ob->body;
    }
    assert(!impl_->world.IsLocked());
    // Box2D's joint angle is bodyB - bodyA: make it this body's angle relative to the connected one.
    b2RevoluteJointDef jd;
    jd.bodyA = other;
    jd.bodyB = own->body;
    jd.localAnchorB = ToB2(def.anchor);
    // Auto-configuration puts both anchors on the same world point. An unrotated body at (2, 0)
    // with anchor (0, 1) has it at (2, 1), and against the ground the connected anchor becomes (2,
    // 1). Otherwise the given anchor is used and the solver pulls the two points together.
    jd.localAnchorA = def.autoConfigureConnectedAnchor
                          ? other->GetLocalPoint(own->body->GetWorldPoint(ToB2(def.anchor)))
                          : ToB2(def.connectedAnchor);
    // Makes the pose at creation the zero angle, so limits and GetHingeAngle count from it. With
    // this body at 30 degrees and the other at 10, the reference is 20 and the joint starts at 0.
    jd.referenceAngle = own->body->GetAngle() - other->GetAngle();
    jd.collideConnected = def.enableCollision;
    jd.enableLimit = def.useLimits;
    // Limits given in reverse, such as 45 and -45, are put in order.
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle) * kDeg2Rad;
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle) * kDeg2Rad;
    jd.enableMotor = def.useMotor;
    jd.motorSpeed = def.motorSpeed * kDeg2Rad;
    jd.maxMotorTorque = def.maxMotorTorque;
    const uint32_t i = impl_->joints.Allocate();
    // DestroyBody finds the joint's record through this index.
    jd.userData.pointer = i;
    auto& rec = impl_->joints.items[i];
    rec.joint = static_cast<b2RevoluteJoint*>(impl_->world.CreateJoint(&jd));
    return {i, rec.generation};
}

void PhysicsWorld::DestroyJoint(JointId id) {
    auto* j = impl_->joints.Get(id);
    if (!j) return;
    assert(!impl_->world.IsLocked());
    impl_->world.DestroyJoint(j->joint);
    impl_->joints.Free(id.index);
}

bool PhysicsWorld::IsValid(JointId id) const {
    return impl_->joints.Get(id) != nullptr;
}

Vec2 PhysicsWorld::GetHingeConnectedAnchor(JointId id) const {
    const auto* j = impl_->joints.Get(id);
    return j ? FromB2(j->joint->GetLocalAnchorA()) : Vec2{0, 0};
}
float PhysicsWorld::GetHingeAngle(JointId id) const {
    const auto* j = impl_->joints.Get(id);
    return j ? j->joint->GetJointAngle() * kRad2Deg : 0;
}
Vec2 PhysicsWorld::GetHingeWorldAnchor(JointId id) const {
    const auto* j = impl_->joints.Get(id);
    return j ? FromB2(j->joint->GetAnchorB()) : Vec2{0, 0};
}
Vec2 PhysicsWorld::GetHingeWorldConnectedAnchor(JointId id) const {
    const auto* j = impl_->joints.Get(id);
    return j ? FromB2(j->joint->GetAnchorA()) : Vec2{0, 0};
}

// ---- stepping ----

void PhysicsWorld::Step(float dt) {
    // Cleared before the dt test, so a call with a zero, negative or NaN dt also empties the list.
    // Queued moves stay queued in that case.
    impl_->triggers.clear();
    if (!(dt > 0)) return;
    // 1. Pending MovePosition: one step of the velocity that gets there.
    for (uint32_t i : impl_->moving) {
        auto& b = impl_->bodies.items[i];
        b.savedVelocity = b.body->GetLinearVelocity();
        const b2Vec2 delta = b.moveTarget - b.body->GetPosition();
        // The threshold stays below the cap to leave a margin: with Box2D's stock limit of 2 m per
        // step, moves beyond 1.8 m teleport.
        if (delta.Length() > 0.9f * b2_maxTranslation) {
            // Box2D caps the travel per step: a long move is a teleport.
            b.body->SetTransform(b.moveTarget, b.body->GetAngle());
            b.body->SetLinearVelocity(b2Vec2(0, 0));
        } else {
            // Moving 0.1 m at dt 0.02 gives 5 m/s, which covers 0.1 m in this one step.
            b.body->SetLinearVelocity((1.0f / dt) * delta);
        }
        b.body->SetAwake(true);
    }
    // 2. The step; the listener only records.
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // 3. Undo the move velocities.
    for (uint32_t i : impl_->moving) {
        auto& b = impl_->bodies.items[i];
        // The move leaves no speed behind: the body gets back the linear velocity it had before
        // the step, and whatever the solver did to that velocity in the step is dropped. Angular
        // velocity keeps its result.
        b.body->SetLinearVelocity(b.savedVelocity);
        b.hasMove = false;
    }
    impl_->moving.clear();
    // 4. Pairs no piece touches any more have ended.
    std::erase_if(impl_->touching, [](const auto& entry) { return entry.second == 0; });
}

// Pairs that began touching in the latest Step, not those that merely still touch. The reference
// shows new contents after the next Step.
const std::vector<TriggerContact>& PhysicsWorld::TriggerContacts() const {
    return impl_->triggers;
}

// World-space box from the exact shapes, tighter than Box2D's enlarged boxes. Returns false and
// leaves min and max untouched when the collider has no fixtures.
bool PhysicsWorld::GetColliderBounds(ColliderId id, Vec2& min, Vec2& max) const {
    const auto* c = impl_->colliders.Get(id);
    if (!c || c->fixtures.empty()) return false;
    // Starts inside out, so the first point sets both corners; if no shape contributes, lo stays
    // above hi and the check at the end returns false.
    b2Vec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
    const auto take = [&](b2Vec2 p, float r) {
        lo = b2Min(lo, b2Vec2(p.x - r, p.y - r));
        hi = b2Max(hi, b2Vec2(p.x + r, p.y + r));
    };
    for (const b2Fixture* f : c->fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            take(b2Mul(xf, circle->m_p), circle->m_radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < polygon->m_count; ++i) take(b2Mul(xf, polygon->m_vertices[i]), 0);
        }
    }
    if (lo.x > hi.x) return false;
    min = FromB2(lo);
    max = FromB2(hi);
    return true;
}

// Tests the pieces directly, regardless of layer and trigger flag.
bool PhysicsWorld::ColliderContains(ColliderId id, Vec2 point) const {
    const auto* c = impl_->colliders.Get(id);
    if (!c || !Finite(point)) return false;
    for (b2Fixture* f : c->fixtures)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

// ---- queries ----

ColliderId PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) const {
    if (!Finite(point)) return {};
    impl_->PointHits(point, layerMask);
    if (impl_->ordered.empty()) return {};
    // PointHits has sorted by order and then age, so the front entry wins where colliders overlap.
    const uint32_t i = impl_->ordered.front().first;
    return {i, impl_->colliders.items[i].generation};
}

void PhysicsWorld::OverlapPointAll(Vec2 point, std::vector<ColliderId>& out, uint32_t layerMask) const {
    out.clear();
    if (!Finite(point)) return;
    impl_->PointHits(point, layerMask);
    for (const auto& entry : impl_->ordered)
        out.push_back({entry.first, impl_->colliders.items[entry.first].generation});
}

std::vector<ColliderId> PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t layerMask) const {
    std::vector<ColliderId> out;
    OverlapPointAll(point, out, layerMask);
    return out;
}

std::optional<CastHit> PhysicsWorld::BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction, float distance,
                                             uint32_t layerMask) const {
    if (!Finite(center) || !Finite(size) || !Finite(direction) || !std::isfinite(angleDegrees)) return std::nullopt;
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const Vec2 dir = len > 1e-12f ? direction / len : Vec2{0, 0};
    // Written so that NaN counts as zero too. With no distance or no direction the cast becomes an
    // overlap test at the start position.
    if (!(distance > 0) || len <= 1e-12f) distance = 0;
    distance = std::min(distance, kMaxQueryDistance);

    b2PolygonShape box;
    // Box2D needs a polygon with area, so a zero size is raised to a half extent of 0.0001.
    box.SetAsBox(std::max(std::abs(size.x) * 0.5f, 1e-4f), std::max(std::abs(size.y) * 0.5f, 1e-4f));
    const b2Transform xfB(ToB2(center), b2Rot(angleDegrees * kDeg2Rad));
    const b2Vec2 translation = distance * ToB2(dir);

    b2AABB start, end, swept;
    box.ComputeAABB(&start, xfB, 0);
    // The box does not rotate on the way, so shifting its start bounds gives its end bounds. A 1 x
    // 1 box at the origin cast 5 along x covers x from -0.5 to 5.5, plus skin and margin.
    end.lowerBound = start.lowerBound + translation;
    end.upperBound = start.upperBound + translation;
    swept.Combine(start, end);
    const b2Vec2 margin(4 * b2_polygonRadius, 4 * b2_polygonRadius);
    swept.lowerBound -= margin;
    swept.upperBound += margin;
    impl_->Gather(swept, layerMask);

    std::optional<CastHit> best;
    uint32_t bestIndex = 0;
    for (b2Fixture* f : impl_->candidates) {
        const b2Shape* shape = f->GetShape();
        const b2Transform& xfA = f->GetBody()->GetTransform();
        CastHit hit;
        bool found = false;
        // Overlap at the start is tested separately because b2ShapeCast reports no hit when the
        // shapes already overlap.
        if (b2TestOverlap(shape, 0, &box, 0, xfA, xfB)) {
            found = true;
        } else {
            b2ShapeCastInput in;
            in.proxyA.Set(shape, 0);
            in.proxyB.Set(&box, 0);
            // Box2D stops one skin short of the core gap; the extra radius makes it stop where
            // the caster's skin meets the target's.
            in.proxyB.m_radius += b2_polygonRadius;
            in.transformA = xfA;
            in.transformB = xfB;
            in.translationB = translation;
            b2ShapeCastOutput out;
            if (b2ShapeCast(&out, &in)) {
                found = true;
                hit.distance = out.lambda * distance;
                hit.point = FromB2(out.point);
                hit.normal = FromB2(out.normal);
            } else {
                // A start within the cast's tolerance of contact also reads as "no hit" there.
                const b2DistanceOutput dout = Distance(shape, xfA, box, xfB);
                // The core gap at which the cast above stops: the target's radius, at least one
                // skin, plus one skin for the enlarged box. With the stock skin of 0.01 and slop
                // of 0.005, a polygon target gives 0.02, and a gap up to 0.0225 counts as
                // touching.
                const float sigma = std::max(shape->m_radius, b2_polygonRadius) + b2_polygonRadius;
                found = dout.distance <= sigma + 0.5f * b2_linearSlop;
            }
        }
        if (!found) continue;
        if (hit.distance == 0) {
            // Touching at the start: report the nearest points.
            const b2DistanceOutput dout = Distance(shape, xfA, box, xfB);
            hit.point = FromB2(dout.pointA);
            const b2Vec2 n = dout.pointB - dout.pointA;
            // The normal points from the target towards the box. When the cores overlap, the
            // nearest points coincide and give no direction, so the reverse of the cast is used,
            // which is zero if there was no direction.
            hit.normal = n.LengthSquared() > 1e-12f ? FromB2((1.0f / n.Length()) * n) : -dir;
        }
        const uint32_t index = Impl::IndexOf(f);
        // Nearest hit wins. Equal distances, common when several colliders overlap the start, are
        // settled by Before, so the result does not depend on the order in which Box2D lists
        // fixtures.
        if (!best || hit.distance < best->distance ||
            (hit.distance == best->distance && impl_->Before(index, bestIndex))) {
            hit.collider = impl_->IdOf(f);
            best = hit;
            bestIndex = index;
        }
    }
    if (best) {
        // Relative to the distance after capping: a hit at 1.5 in a cast of 6 gives 0.25.
        best->fraction = distance > 0 ? best->distance / distance : 0;
        best->centroid = center + dir * best->distance;
    }
    return best;
}

std::optional<CastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const {
    if (!Finite(origin) || !Finite(direction)) return std::nullopt;
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const Vec2 dir = len > 1e-12f ? direction / len : Vec2{0, 0};
    // Box2D's ray cast does not report a shape the ray starts in, so that case is answered first.
    // It also works with a zero direction or distance, where the rest of the function finds
    // nothing.
    if (ColliderId inside = OverlapPoint(origin, layerMask)) {
        CastHit hit;
        hit.collider = inside;
        hit.point = origin;
        hit.normal = -dir;
        hit.centroid = origin;
        return hit;
    }
    if (len <= 1e-12f || !(distance > 0)) return std::nullopt;
    distance = std::min(distance, kMaxQueryDistance);

    struct Cb : b2RayCastCallback {
        const Impl* self;
        uint32_t mask;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        // Ray fractions lie between 0 and 1, so the first accepted hit replaces this 2 and the
        // tie-break never sees a null fixture.
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
            // A return of -1 tells Box2D to ignore this fixture and continue with the ray
            // unchanged.
            if (!self->Accepts(f, mask)) return -1;
            if (t < fraction || (t == fraction && self->Before(Impl::IndexOf(f), Impl::IndexOf(fixture)))) {
                fixture = f;
                point = p;
                normal = n;
                fraction = t;
            }
            // Shortens the ray to this hit, so farther fixtures are no longer visited while those
            // at the same fraction can still be compared.
            return t;
        }
    } cb;
    cb.self = impl_.get();
    cb.mask = layerMask;
    impl_->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * distance));
    if (!cb.fixture) return std::nullopt;
    CastHit hit;
    hit.collider = impl_->IdOf(cb.fixture);
    hit.point = FromB2(cb.point);
    hit.normal = FromB2(cb.normal);
    hit.fraction = cb.fraction;
    hit.distance = cb.fraction * distance;
    hit.centroid = hit.point;
    return hit;
}

}  // namespace engine
