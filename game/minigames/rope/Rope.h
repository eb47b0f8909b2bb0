#pragma once
// A rope of hinged link copies between a hook and a head, built once when the rope starts. A
// cut rope's links are untagged (no longer cuttable) and removed two seconds later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"

namespace game::CutTheRope {

class Head;

class Rope : public engine::Component {
public:
    engine::Ref<engine::Object> linkPrefab;  // carries a Link, a body, a hinge, a circle collider, a sprite
    engine::Ref<engine::Transform> linksParent;
    engine::Ref<engine::Rigidbody2D> hook;           // what the rope hangs from
    engine::Ref<Head> head;                          // what hangs at its end
    int slack = 10;                                  // percent of the measured link count, 0..50
    float defaultHingeDistance = 1.1f;               // world units below the previous link's centre
    int length = 5;                                  // links built, replaced at start
    std::vector<engine::Ref<engine::Object>> links;  // hook end first

    // More than this many links is a broken scene value, not a rope.
    static constexpr int kMostLinks = 200;

    // n = the hook-to-head distance over a link's diameter, rounded half to even.
    static int MeasuredLinks(float distance, float linkRadius);
    // n plus twice n x slack / 100 (integer arithmetic).
    static int LinksWithSlack(int measured, int slack);

    // Builds the chain from the hook to the head.
    void CreateRope();
    // Untags every remaining link and destroys it two seconds later.
    void DestroyRope();

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game::CutTheRope
