#pragma once
// A hand that shows a child who has stopped playing one right move: after `idleSeconds`
// without a touch it appears on the move's start and glides to its end (or pulses on a tap's
// point), over and over, until the next touch hides it. The game tells it the right move,
// either each time the move changes (SetMove, SetTap, ClearMove) or by a source asked
// whenever the hand is about to show it. The hand is the tracing scene's guiding hand
// (template "HintHand") unless the scene names another.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class IdleHint : public engine::Component {
public:
    engine::Ref<engine::Object> hand;       // the hand; a copy of `handTemplate` when unset
    std::string handTemplate = "HintHand";  // made at start when `hand` is unset
    float idleSeconds = 8;                  // game seconds without a touch before it shows
    float moveSeconds = 1.2f;               // one glide from start to end
    float restSeconds = 0.6f;               // held at the end before the next glide
    // Asked for the right move (world points) each time the hand starts one; false: none now.
    // Not saved in scenes or copied to clones; the game sets it at start.
    std::function<bool(engine::Vec3& from, engine::Vec3& to)> moveSource;

    // The right move is a drag from `from` to `to` (world points).
    void SetMove(engine::Vec3 from, engine::Vec3 to);
    // The right move is a tap on `at`.
    void SetTap(engine::Vec3 at);
    // There is no move to show (the hand hides).
    void ClearMove();
    // The hand is out.
    bool showing() const { return showing_; }
    // Game seconds since the last touch.
    float idleTime() const { return idle_; }

    IdleHint() = default;
    IdleHint(const IdleHint& o)
        : Component(o),
          hand(o.hand),
          handTemplate(o.handTemplate),
          idleSeconds(o.idleSeconds),
          moveSeconds(o.moveSeconds),
          restSeconds(o.restSeconds),
          hasMove_(o.hasMove_),
          from_(o.from_),
          to_(o.to_) {}

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;

private:
    bool NextMove();
    void Show(bool on);
    void Place(float t);

    bool hasMove_ = false;
    engine::Vec3 from_{0, 0, 0}, to_{0, 0, 0};
    float idle_ = 0;
    float cycle_ = 0;  // seconds into the current glide and rest
    bool showing_ = false;
    engine::Vec3 restScale_{1, 1, 1};
};

}  // namespace game
