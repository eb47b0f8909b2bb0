/*
 * Runs a check in two steps, a timed hold and then a digit question, and opens copies of it on
 * request. OnUpdate measures the hold and hands over to AskQuestion; Choose and Cancel both end in
 * Shut. The stage decides which input counts, and Restart, run at each enable, brings the gate
 * back to Hold. The opener listens to its copy's onPassed and raises its own in turn.
 */
#include "game/letters/ParentGate.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Popup.h"

namespace game {

namespace {
constexpr const char* kNames[] = {"", "وَاحِد", "اِثْنَان", "ثَلَاثَة", "أَرْبَعَة", "خَمْسَة", "سِتَّة", "سَبْعَة", "ثَمَانِيَة", "تِسْعَة"};

void Show(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

const char* ParentGate::DigitName(int digit) {
    // The range is tested before the lookup, so a digit indexes its own name and nothing outside 1
    // to 9 reaches the table.
    return digit >= 1 && digit <= 9 ? kNames[digit] : "";
}

std::string ParentGate::DigitText(int digit) {
    if (digit < 0 || digit > 9) return "";
    // Arabic-Indic digits U+0660..U+0669, two bytes in UTF-8.
    const char32_t c = U'\u0660' + char32_t(digit);
    // For 7 the code point is U+0667: the high bits 0x19 give byte 0xD9 and the low six bits 0x27
    // give 0xA7.
    return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
}

int ParentGate::digitAt(int index) const {
    // A bad index gives 0, which no target drawn by AskQuestion equals, so Choose counts it as a
    // wrong answer.
    return index >= 0 && index < int(digits_.size()) ? digits_[size_t(index)] : 0;
}

void ParentGate::OnEnable() {
    Restart();
}

void ParentGate::Restart() {
    stage_ = Stage::Hold;
    heldUs_ = 0;
    // -1 means no hold is running; 0 could be a real clock reading.
    holdStartUs_ = -1;
    target_ = 0;
    Show(holdGroup.Get(), true);
    Show(questionGroup.Get(), false);
    if (engine::Image* ring = holdRing.Get()) ring->fillAmount = 0;
}

void ParentGate::OnUpdate() {
    if (stage_ != Stage::Hold) return;
    engine::Button* hold = holdButton.Get();
    // Only an unbroken hold counts: a tap, or a finger that slides off, starts again.
    const int64_t now = engine::Engine::Current().clock().timeUs();
    if (hold && hold->isPressed()) {
        if (holdStartUs_ < 0) holdStartUs_ = now;
        // The time comes from the clock's difference, not from added frame times, so the first
        // pressed frame counts as 0.
        heldUs_ = now - holdStartUs_;
    } else {
        holdStartUs_ = -1;
        heldUs_ = 0;
    }
    // 1.5 s of a 3 s hold fills the ring to 0.5. The floor of 0.001 avoids dividing by zero when
    // holdSeconds is 0.
    if (engine::Image* ring = holdRing.Get())
        ring->fillAmount = std::min(1.0f, heldSeconds() / std::max(0.001f, holdSeconds));
    if (heldSeconds() >= holdSeconds) AskQuestion();
}

void ParentGate::AskQuestion() {
    stage_ = Stage::Question;
    // The draws here count on Range leaving out its upper bound, so this gives 1 to 9.
    target_ = engine::Random::Range(1, 10);
    // Three other digits, all different, and the target at a random place among them.
    std::array<int, 9> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Parks the target in the last slot, which the draws below never touch. For target 3 the pool
    // becomes 1 2 9 4 5 6 7 8 3.
    std::swap(pool[size_t(target_ - 1)], pool[8]);
    // A partial shuffle: slot i swaps with one from i to 7, so a digit already drawn cannot come
    // up again.
    for (int i = 0; i < 3; ++i) std::swap(pool[size_t(i)], pool[size_t(engine::Random::Range(i, 8))]);
    digits_ = {pool[0], pool[1], pool[2], target_};
    // Slot 3 may swap with itself, which leaves the target last; all four places are possible.
    std::swap(digits_[3], digits_[size_t(engine::Random::Range(0, 4))]);
    if (engine::ArabicText* q = question.Get()) q->SetText(DigitName(target_));
    for (size_t i = 0; i < digitLabels.size() && i < digits_.size(); ++i)
        if (engine::ArabicText* label = digitLabels[i].Get()) label->SetText(DigitText(digits_[i]));
    // A wrong number of labels is only logged: the loop above fills as many as it can and the
    // question still opens.
    if (digitLabels.size() != digits_.size())
        engine::Log::Error("ParentGate on '" + object().Path() + "': digitLabels needs 4 labels, has " +
                           std::to_string(digitLabels.size()));
    Show(holdGroup.Get(), false);
    Show(questionGroup.Get(), true);
}

void ParentGate::Choose(int index) {
    if (stage_ != Stage::Question) return;
    const bool right = digitAt(index) == target_;
    // The stage changes before onPassed is raised, so a listener that calls Choose again gets no
    // second answer.
    stage_ = Stage::Done;
    // Listeners run while the gate is still open, since Shut comes after.
    if (right) onPassed.Invoke();
    Shut();
}

void ParentGate::Cancel() {
    stage_ = Stage::Done;
    Shut();
}

void ParentGate::Shut() {
    if (auto* popup = object().GetComponent<engine::Popup>())
        popup->Close();
    else
        object().SetActive(false);
}

void ParentGate::Reflect(engine::Reflector& r) {
    r.Field("holdSeconds", holdSeconds);
    r.Field("holdButton", holdButton);
    r.Field("holdRing", holdRing);
    r.Field("holdGroup", holdGroup);
    r.Field("questionGroup", questionGroup);
    r.Field("question", question);
    r.Field("digitLabels", digitLabels);
    r.Field("onPassed", onPassed);
    r.Method("Restart", &ParentGate::Restart);
    r.Method("Choose", &ParentGate::Choose);
    r.Method("Cancel", &ParentGate::Cancel);
}

void ParentGateOpener::Open() {
    if (gate_) return;  // one at a time
    engine::Engine& engine = engine::Engine::Current();
    const engine::Object* prefab = gatePrefab.Get();
    // Tested on the template before it is copied, so the copy's ParentGate can be used below
    // without another test.
    if (!prefab || !prefab->GetComponent<ParentGate>()) {
        engine::Log::Error("ParentGateOpener on '" + object().Path() + "': gatePrefab " +
                           (prefab ? "'" + prefab->name + "' has no ParentGate" : "is not set"));
        return;
    }
    engine::Transform* under = parent.Get();
    if (!under) {
        engine::Canvas* canvas = engine.FindObjectOfType<engine::Canvas>();
        if (!canvas) {
            engine::Log::Error("ParentGateOpener on '" + object().Path() + "': no Canvas to open the gate in");
            return;
        }
        under = &canvas->transform();
    }
    engine::Object* copy = engine.Instantiate(*prefab, under);
    ParentGate* g = copy->GetComponent<ParentGate>();
    gate_ = g;
    // The listener holds a Ref, not `this`, and tests it when raised, because the opener may be
    // gone before the gate's copy.
    engine::Ref<ParentGateOpener> self(this);
    passed_ = g->onPassed.Subscribe([self] {
        if (ParentGateOpener* me = self.Get()) me->onPassed.Invoke();
    });
    if (auto* popup = copy->GetComponent<engine::Popup>()) popup->Open();
}

void ParentGateOpener::Reflect(engine::Reflector& r) {
    r.Field("gatePrefab", gatePrefab);
    r.Field("parent", parent);
    r.Field("onPassed", onPassed);
    r.Method("Open", &ParentGateOpener::Open);
}

}  // namespace game
