/*
 * Walks a parent through the clips of the current catalogue, takes a microphone recording for the
 * one on show and stores it under that clip's name. CollectItems builds the list, Show puts the
 * current item on screen, and Record, EndTake, Listen and Keep carry a take from the microphone to
 * the user's clips. A fresh take lives in take_, with takeClip_ as its playable copy, which must
 * not outlive it. State changes go through Say, and the buttons check state_ before they act.
 */
#include "game/parents/VoiceRecorder.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/letters/WordExample.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"

namespace game {

namespace {

// Said to the parent: short, plain Arabic.
const char* const kChoose = "سجّل صوتك لهذا";
const char* const kOwnVoice = "يُسمع صوتك هنا";
// Tells the parent to press again to stop, since Record both starts and ends a take.
const char* const kRecording = "جارٍ التسجيل… اضغط مرة أخرى للإيقاف";
const char* const kTake = "استمع، ثم احفظ أو احذف";
const char* const kKept = "حُفظ صوتك";
const char* const kDiscarded = "حُذف التسجيل الجديد";
const char* const kBuiltIn = "عاد الصوت الأصلي";
const char* const kNoMicrophone = "لا يوجد ميكروفون: لم يُسجَّل شيء";
const char* const kNothingHeard = "لم يُسمع صوت: لم يُسجَّل شيء";
const char* const kSaveFailed = "تعذّر حفظ التسجيل";

const char* StateName(VoiceRecorder::State s) {
    switch (s) {
        case VoiceRecorder::State::Idle:
            return "idle";
        case VoiceRecorder::State::Recording:
            return "recording";
        case VoiceRecorder::State::Take:
            return "take";
        case VoiceRecorder::State::Kept:
            return "kept";
        case VoiceRecorder::State::NoMicrophone:
            return "no microphone";
        case VoiceRecorder::State::NothingHeard:
            return "nothing heard";
        case VoiceRecorder::State::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumerators; without a default case the compiler can
    // warn when a new state has no name here.
    return "";
}

// Looked up afresh on each call and may be null, so callers test the result.
engine::AudioRecorder* Recorder() {
    return engine::GetAudioRecorder(engine::Engine::Current());
}

engine::UserClips* Clips() {
    return engine::GetUserClips(engine::Engine::Current());
}

}  // namespace

// May still be null when neither the field nor this object supplies a source; callers test for
// that.
engine::AudioSource* VoiceRecorder::Speaker() {
    if (auto* s = speaker.Get()) return s;
    return object().GetComponent<engine::AudioSource>();
}

// Lists each letter followed by its own words, so stepping through the items stays with one letter
// before the next. The list stays empty while there is no current shapes manager, which OnUpdate
// takes as the sign to try again.
void VoiceRecorder::CollectItems() {
    items_.clear();
    ShapesManager* m = ShapesManager::TryGetCurrentShapesManager();
    if (!m) return;
    for (const auto& record : m->shapes) {
        engine::Object* prefab = record.prefab.Get();
        Shape* shape = prefab ? prefab->GetComponent<Shape>() : nullptr;
        if (!shape) continue;
        const std::string& name = prefab->name;
        // The label is the part of the prefab's name before the first "-", or the whole name
        // without one. The record's own clip name wins over the shape's speech.
        Item letter{name.substr(0, name.find('-')), record.clip.name.empty() ? shape->speech.name : record.clip.name,
                    shape->thumbnail};
        // The clip name is the key a recording is kept under, so an entry without one cannot be
        // offered.
        if (!letter.clip.empty()) items_.push_back(letter);
        for (const auto& w : shape->words) {
            engine::Object* o = w.Get();
            WordExample* word = o ? o->GetComponent<WordExample>() : nullptr;
            if (word && !word->speech.name.empty()) items_.push_back({word->text, word->speech.name, word->image});
        }
    }
    // Start at the current letter.
    int letterIndex = 0;
    // Words sit between the letters in items_, so only "letters/" clips are counted. With letter,
    // word, word, letter and a selected ID of 1, the count reaches 1 at the fourth entry and item_
    // becomes 3. Without a match item_ keeps its value.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].clip.rfind("letters/", 0) != 0) continue;
        if (letterIndex++ == ShapesManager::Shape::selectedShapeID) {
            item_ = int(i);
            break;
        }
    }
}

// Before any items are found, item_ is 0 and the list is empty, so the bounds test gives "" rather
// than reading past the end.
std::string VoiceRecorder::ItemClip() const {
    return item_ < int(items_.size()) ? items_[size_t(item_)].clip : "";
}

bool VoiceRecorder::ItemRecorded() const {
    engine::UserClips* u = Clips();
    return u && u->Has(ItemClip());
}

// Sets state_, its name and the parent's message together, so the three cannot drift apart. The
// text field is optional.
void VoiceRecorder::Say(State s, const std::string& message) {
    state_ = s;
    stateName_ = StateName(s);
    if (auto* t = statusText.Get()) t->SetText(message);
}

// Also puts the state back to Idle, so callers that change the item must have dropped the old take
// first.
void VoiceRecorder::Show() {
    if (items_.empty()) return;
    const Item& it = items_[size_t(item_)];
    if (auto* t = itemText.Get()) t->SetText(it.text);
    if (auto* img = itemImage.Get()) {
        img->sprite = it.image;
        // Letter pictures are white ink to be tinted; word pictures have their own colours.
        img->color =
            it.clip.rfind("letters/", 0) == 0 ? engine::Color{0.96f, 0.64f, 0.38f, 1} : engine::Color{1, 1, 1, 1};
    }
    Say(State::Idle, ItemRecorded() ? kOwnVoice : kChoose);
}

void VoiceRecorder::OnStart() {
    CollectItems();
    Show();
}

void VoiceRecorder::OnUpdate() {
    if (items_.empty()) {
        // The catalogue is named by the main manager's start, which may come after ours.
        CollectItems();
        Show();
    }
    engine::AudioRecorder* r = Recorder();
    // Recording ended without a press, so the take is collected here just as Record does on a
    // second press.
    if (state_ == State::Recording && r && !r->recording()) EndTake();  // stopped at the length limit
}

void VoiceRecorder::OnDisable() {
    // Leaving mid-take records nothing.
    if (state_ == State::Recording)
        if (engine::AudioRecorder* r = Recorder()) r->Stop();
    // Dropped on every disable, so a take that was not kept does not come back with the screen.
    take_ = {};
    takeClip_.reset();
}

void VoiceRecorder::NextItem() {
    // Moving on during a recording would file the sound under the wrong item, since the clip name
    // is read only when the take is played or kept.
    if (items_.empty() || state_ == State::Recording) return;
    item_ = (item_ + 1) % int(items_.size());
    take_ = {};
    takeClip_.reset();
    Show();
}

void VoiceRecorder::PreviousItem() {
    if (items_.empty() || state_ == State::Recording) return;
    // Adding the size first keeps the left side from going negative: with 5 items, 0 becomes (0 +
    // 5 - 1) % 5 = 4.
    item_ = (item_ + int(items_.size()) - 1) % int(items_.size());
    take_ = {};
    takeClip_.reset();
    Show();
}

void VoiceRecorder::Record() {
    engine::AudioRecorder* r = Recorder();
    if (!r || items_.empty()) return;
    if (state_ == State::Recording) {
        r->Stop();
        EndTake();
        return;
    }
    // Silenced before the microphone opens, or the clip being played could end up in the
    // recording.
    if (auto* s = Speaker()) s->Stop();
    // The previous take goes before the new one starts, and clearing takeClip_ makes Listen encode
    // the new samples instead of replaying the old clip.
    take_ = {};
    takeClip_.reset();
    std::string error;
    if (!r->Start(maxSeconds, error)) {
        engine::Log::Warning("Voice recorder: " + error);
        Say(State::NoMicrophone, kNoMicrophone);
        return;
    }
    Say(State::Recording, kRecording);
}

// Shared end of a recording, whether by a second press or by the length limit. A take that
// TidyTake rejects is emptied, so Listen goes back to the item's clip.
void VoiceRecorder::EndTake() {
    engine::AudioRecorder* r = Recorder();
    take_ = r ? r->take() : engine::Take{};
    if (!engine::TidyTake(take_)) {
        take_ = {};
        Say(State::NothingHeard, kNothingHeard);
        return;
    }
    // Must come before Listen, which refuses to play while state_ is still Recording.
    Say(State::Take, kTake);
    Listen();
}

void VoiceRecorder::Listen() {
    engine::AudioSource* s = Speaker();
    if (!s || items_.empty() || state_ == State::Recording) return;
    if (!take_.samples.empty()) {
        // The take is encoded as WAV on the first listen only; later presses reuse takeClip_.
        if (!takeClip_) {
            const std::string wav = engine::EncodeWav(take_);
            std::string error;
            if (engine::AudioMixer* m = engine::GetAudioMixer(engine::Engine::Current()))
                takeClip_ = m->LoadClipFromMemory(wav.data(), wav.size(), "take:" + ItemClip(), "the new take", error);
            if (!takeClip_) engine::Log::Warning("Voice recorder: " + error);
        }
        if (takeClip_) s->PlayOneShot(engine::Asset<engine::AudioClip>(takeClip_, ""));
        return;
    }
    // With no take the clip is asked for by name alone, the same name Keep stores a recording
    // under.
    s->PlayOneShot(engine::Asset<engine::AudioClip>(nullptr, ItemClip()));
}

void VoiceRecorder::Keep() {
    engine::UserClips* u = Clips();
    if (!u || take_.samples.empty() || state_ != State::Take) return;
    std::string error;
    if (!u->Keep(ItemClip(), take_, error)) {
        engine::Log::Error("Voice recorder: " + error);
        Say(State::Failed, kSaveFailed);  // the take stays: the parent may try again
        return;
    }
    // Cleared only after the save succeeded; from here Listen plays the item by its clip name.
    take_ = {};
    takeClip_.reset();
    Say(State::Kept, kKept);
}

void VoiceRecorder::Discard() {
    if (state_ != State::Take) return;
    take_ = {};
    takeClip_.reset();
    Say(State::Idle, kDiscarded);
}

void VoiceRecorder::UseBuiltIn() {
    engine::UserClips* u = Clips();
    // Without a kept recording there is nothing to remove, so the message on screen stays.
    if (!u || state_ == State::Recording || !ItemRecorded()) return;
    u->Remove(ItemClip());
    Say(State::Idle, kBuiltIn);
}

void VoiceRecorder::Reflect(engine::Reflector& r) {
    r.Field("itemText", itemText);
    r.Field("itemImage", itemImage);
    r.Field("statusText", statusText);
    r.Field("speaker", speaker);
    r.Field("maxSeconds", maxSeconds);
    // Exposes the text copy of the state, which Say keeps in step with state_.
    r.Field("state", stateName_);
    r.Field("item", item_);
    r.Method("NextItem", &VoiceRecorder::NextItem);
    r.Method("PreviousItem", &VoiceRecorder::PreviousItem);
    r.Method("Record", &VoiceRecorder::Record);
    r.Method("Listen", &VoiceRecorder::Listen);
    r.Method("Keep", &VoiceRecorder::Keep);
    r.Method("Discard", &VoiceRecorder::Discard);
    r.Method("UseBuiltIn", &VoiceRecorder::UseBuiltIn);
}

}  // namespace game
