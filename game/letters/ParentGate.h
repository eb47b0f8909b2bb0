#pragma once
// The parent gate: a popup that an adult passes and a pre-reader does not. First a button must
// be held down for `holdSeconds` without letting go (a ring fills round it; letting go empties
// it), then the digit whose name is written in words ("سَبْعَة") must be picked among four.
// A wrong digit or the close button shuts the gate. A `ParentGateOpener` opens a copy of the
// gate's template and raises its own `onPassed` when the adult gets through, so any grown-up
// setting (the reset, a mode switch, a recorder) can sit behind one.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"
#include "engine/text/ArabicText.h"

namespace game {

class ParentGateOpener;

class ParentGate : public engine::Component {
public:
    enum class Stage { Hold, Question, Done };

    float holdSeconds = 3;
    engine::Ref<engine::Button> holdButton;
    engine::Ref<engine::Image> holdRing;                       // a filled image, 0..1 as the hold goes on
    engine::Ref<engine::Object> holdGroup;                     // shown while holding
    engine::Ref<engine::Object> questionGroup;                 // shown with the digits
    engine::Ref<engine::ArabicText> question;                  // names the digit to pick
    std::vector<engine::Ref<engine::ArabicText>> digitLabels;  // four, on the digit buttons
    engine::Event<> onPassed;

    // Back to the hold step (called when the gate opens).
    void Restart();
    // The digit button at `index` (0..3) was tapped.
    void Choose(int index);
    // Shuts the gate without passing.
    void Cancel();

    Stage stage() const { return stage_; }
    int target() const { return target_; }  // the digit asked for, 1..9
    int digitAt(int index) const;           // the digit shown on button `index`
    float heldSeconds() const { return heldUs_ / 1e6f; }
    // "سَبْعَة" for 7; the written name of 1..9.
    static const char* DigitName(int digit);
    // "٧" for 7: the digit as the buttons show it.
    static std::string DigitText(int digit);

    ParentGate() = default;
    ParentGate(const ParentGate& o)
        : Component(o),
          holdSeconds(o.holdSeconds),
          holdButton(o.holdButton),
          holdRing(o.holdRing),
          holdGroup(o.holdGroup),
          questionGroup(o.questionGroup),
          question(o.question),
          digitLabels(o.digitLabels),
          onPassed(o.onPassed) {}

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(engine::Reflector& r) override;

private:
    void AskQuestion();
    void Shut();
    Stage stage_ = Stage::Hold;
    int64_t heldUs_ = 0;
    int64_t holdStartUs_ = -1;
    int target_ = 0;
    std::array<int, 4> digits_{};
};

// On a grown-ups' button: opens a copy of the gate template and raises onPassed when it is
// passed. Only one gate is open at a time.
class ParentGateOpener : public engine::Component {
public:
    engine::Ref<engine::Object> gatePrefab;  // a template with a ParentGate and a Popup
    engine::Ref<engine::Transform> parent;   // optional: else the first canvas
    engine::Event<> onPassed;

    void Open();
    // The gate open now, or nullptr.
    ParentGate* gate() const { return gate_.Get(); }

    ParentGateOpener() = default;
    ParentGateOpener(const ParentGateOpener& o)
        : Component(o), gatePrefab(o.gatePrefab), parent(o.parent), onPassed(o.onPassed) {}

    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<ParentGate> gate_;
    engine::Subscription passed_;
};

}  // namespace game
