#pragma once
// The physics module's system: owns the world, keeps it in step with the live rigidbodies,
// colliders and hinges, steps it from the engine's fixed update (50 Hz), writes moving bodies'
// poses back to their transforms and then calls OnTriggerEnter on every component of both
// objects of each trigger contact that began (after the step, never inside it).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TransformWatch.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class HingeJoint2D;

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    // The system of the current engine, or nullptr (logged once) when physics is not registered.
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return world_; }
    // Applies what changed in the scene since the last sync: transforms, fields, attachments.
    void Sync();
    void FixedUpdate(float dt) override;
    int64_t stepCount() const { return steps_; }
    // The component behind a world collider, or nullptr once it is gone.
    Collider2D* ColliderOf(ColliderId id) const;

    // ---- for the physics components ----
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(HingeJoint2D& joint);
    void Remove(HingeJoint2D& joint);
    void SyncCollider(Collider2D& collider);

private:
    struct ColliderEntry;
    bool UpToDate(const ColliderEntry& entry) const;
    void SyncEntry(ColliderEntry& entry);  // once UpToDate said no
    void SyncBody(Rigidbody2D& body);
    void SyncJoint(HingeJoint2D& joint);
    void WriteBack();
    void DeliverTriggers();
    Rigidbody2D* FindBodyFor(Collider2D& collider) const;
    template <class T>
    static void List(std::vector<T*>& list, T& item);
    template <class T>
    static void Unlist(std::vector<T*>& list, T& item);

    Engine& engine_;
    PhysicsWorld world_;
    std::vector<Rigidbody2D*> bodies_;
    // Kept side by side, not in the components: every query walks all of them.
    struct ColliderEntry {
        Collider2D* collider;
        TransformWatch watch;
    };
    std::vector<ColliderEntry> colliders_;  // the first liveColliders_ are in use
    size_t liveColliders_ = 0;
    std::vector<HingeJoint2D*> joints_;
    uint64_t rigidbodyVersion_ = 1;
    uint64_t nextOrder_ = 0;
    int64_t steps_ = 0;
    std::vector<uint32_t> keyScratch_;
    std::vector<TriggerContact> contacts_;
    std::vector<Handle> receivers_;
    ColliderDef defScratch_;  // reused by SyncEntry: its paths keep their storage
};

}  // namespace engine
