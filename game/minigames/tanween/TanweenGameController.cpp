/*
 * Runs the tanween quiz as a loop of questions. OnCreate cuts the usable marks out of the
 * configured list, and Init picks a letter, then one of its words, shows and speaks it, and builds
 * a button per mark. A click goes through Choose to the Answer routine: a wrong answer flashes and
 * leaves the question open, a right one runs GameCompleted, which plays the sounds and calls Reset
 * for the next question. The text is UTF-8, so letters and marks are cut by code point and
 * compared as bytes.
 */
#include "game/minigames/tanween/TanweenGameController.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "engine/text/Utf.h"
#include "game/common/AudioSources.h"
#include "game/letters/Theme.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/tanween/TanweenChoiceButton.h"
#include "game/tracing/ShapesManager.h"

namespace game::Tanween {

namespace {

// Bytes taken by the first `count` code points of `utf8` (all of it when shorter).
size_t PrefixBytes(const std::string& utf8, int count) {
    // Each round takes a lead byte and then its continuation bytes, those of the form 10xxxxxx.
    // For بَ, two bytes per character, count 1 gives 2 and count 2 gives 4.
    size_t i = 0;
    for (int n = 0; n < count && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::vector<WordExample*> WordsOf(const Shape& letter) {
    std::vector<WordExample*> out;
    for (auto& entry : letter.words)
        if (engine::Object* o = entry.Get())
            if (auto* w = o->GetComponent<WordExample>()) out.push_back(w);
    return out;
}

// A word that starts with a hamza on alif: its letter and a mark would spell أِ or إَ.
bool StartsWithHamzaAlif(const std::u32string& t) {
    return !t.empty() && (t[0] == U'أ' || t[0] == U'إ' || t[0] == U'آ');
}

}  // namespace

// Fills marks_ before OnStart asks the first question, because IsAskable and CreateChoices both
// depend on it. Bad entries are logged and skipped, so the rest of the list still works.
void GameController::OnCreate() {
    marks_.clear();
    std::set<std::u32string> seen;
    for (size_t i = 0; i < tanweens.size(); ++i) {
        const std::u32string t = engine::DecodeUtf8(tanweens[i]).codePoints;
        const std::string where = "Tanween.GameController on '" + object().Path() + "': tanweens[" + std::to_string(i) +
                                  "] \"" + tanweens[i] + "\" ";
        if (t.size() < 2) {
            engine::Log::Error(where + "needs two characters, the second the mark; it offers no button");
            continue;
        }
        // Only the mark is compared, not the carrier: ـَ and بَ count as the same entry. Distinct
        // marks keep the answers distinct, which choices needs since it is keyed by answer.
        if (!seen.insert(t.substr(1, 1)).second) {
            engine::Log::Error(where + "repeats the mark of an earlier entry; it offers no button");
            continue;
        }
        // The second character's bytes, without the carrier: for ـَ they start at 2 and run to 4.
        const size_t from = PrefixBytes(tanweens[i], 1);
        marks_.push_back(tanweens[i].substr(from, PrefixBytes(tanweens[i], 2) - from));
    }
}

void GameController::OnStart() {
    Init();
}

// Both pickers use this one test. A word whose mark is not in marks_ would get no right button,
// and the question could never be solved.
bool GameController::IsAskable(const WordExample& word) const {
    const std::u32string t = engine::DecodeUtf8(word.text).codePoints;
    if (t.size() < 2 || StartsWithHamzaAlif(t)) return false;
    const std::string& s = word.text;
    const size_t from = PrefixBytes(s, 1);
    const std::string mark = s.substr(from, PrefixBytes(s, 2) - from);
    for (const auto& m : marks_)
        if (m == mark) return true;
    return false;
}

// The order matters: the word is drawn from the chosen letter, and the buttons are built from the
// word. Clearing choices only forgets the old buttons and does not remove them, so a following
// question goes through Reset, which destroys them first. When nothing can be asked, it stops with
// no choices.
void GameController::Init() {
    if (auto* b = backButton.Get()) b->SetActive(true);
    choices.clear();
    shape.Reset();
    wordExample.Reset();
    PickAShape();
    if (!shape) return;  // logged
    PickAWordExample();
    if (!wordExample) return;
    SetImageAndTextASounds();
    CreateChoices();
}

void GameController::PickAShape() {
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) {
        engine::Log::Error("Tanween.GameController on '" + object().Path() + "': no current letter catalogue");
        return;
    }
    // A letter is listed once however many askable words it has, so letters rich in words are not
    // drawn more often. Records without a prefab, or whose prefab has no Shape, are skipped.
    std::vector<Shape*> askable;
    for (auto& record : catalogue->shapes) {
        engine::Object* prefab = record.prefab.Get();
        Shape* letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
        if (!letter) continue;
        for (WordExample* w : WordsOf(*letter))
            if (IsAskable(*w)) {
                askable.push_back(letter);
                break;
            }
    }
    if (askable.empty()) {
        engine::Log::Error("Tanween.GameController: no letter of catalogue '" + catalogue->object().name +
                           "' has a word with one of the offered marks");
        return;
    }
    // The index relies on Range leaving out its upper bound; size() itself would be past the end.
    shape = askable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(askable.size())))];
}

// PickAShape has already found an askable word for this letter with the same test, so the list is
// normally not empty. If it is, wordExample stays unset and Init stops.
void GameController::PickAWordExample() {
    if (!shape) return;
    std::vector<WordExample*> askable;
    for (WordExample* w : WordsOf(*shape))
        if (IsAskable(*w)) askable.push_back(w);
    if (askable.empty()) return;
    wordExample = askable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(askable.size())))];
}

std::string GameController::MaskFirstLetter(const std::string& text) {
    // For كَلب the first two characters, kaf and fatha, take 4 bytes and are dropped, leaving
    // _ـلب. The tatweel gives the next letter something to join to.
    return "_\u0640" + text.substr(PrefixBytes(text, 2));
}

void GameController::SetImageAndTextASounds() {
    WordExample& word = *wordExample;
    if (auto* i = image.Get()) i->overrideSprite = word.image;
    if (auto* t = text.Get()) {
        t->SetText(MaskFirstLetter(word.text));
        Theme::ChangeColorInWord(*t, {0}, firstLetterColor);
    }
    // A child who cannot read hears the word at once.
    SpeakWord();
}

void GameController::SpeakWord() {
    auto* source = speechSrc.Get();
    auto* word = wordExample.Get();
    if (!source || !word) return;
    source->clip = word->speech;
    source->Play();
}

void GameController::CreateChoices() {
    const std::string& word = wordExample->text;
    const std::string letter = word.substr(0, PrefixBytes(word, 1));
    // Cut from the same word as letter, and made of that letter plus an offered mark, so it equals
    // exactly one of the answers built below.
    correctChoice = word.substr(0, PrefixBytes(word, 2));
    engine::Object* prefab = choiceButtonPrefab.Get();
    engine::Transform* grid = choicesGrid.Get();
    if (!prefab || !grid) {
        engine::Log::Error("Tanween.GameController on '" + object().Path() +
                           "': choiceButtonPrefab or choicesGrid not set");
        return;
    }
    auto& engine = engine::Engine::Current();
    // Captured as a Ref because a button's listener could outlast the controller.
    engine::Ref<GameController> self(this);
    for (const std::string& mark : marks_) {
        const std::string answer = letter + mark;
        engine::Object* copy = engine.Instantiate(*prefab, grid);
        copy->name = "Choice" + std::to_string(choices.size() + 1);  // the buttons' paths tell them apart
        if (auto* button = copy->GetComponent<ChoiceButton>()) {
            button->SetText(answer);
            button->OnClick([self](const std::string& choice) {
                if (self) self->Choose(choice);
            });
        } else {
            engine::Log::Error("Tanween.GameController: choiceButtonPrefab '" + prefab->name + "' has no ChoiceButton");
        }
        // Answer finds the pressed button again through this map, so the key must be the same
        // string that was given to SetText.
        choices[answer] = copy;
    }
}

void GameController::Choose(const std::string& choice) {
    // Started here and not on the button, because a right answer ends in Reset, which destroys the
    // buttons while the routine is still running.
    StartRoutine(Answer(choice));
}

// The choice is taken by value: what arrives is a reference to the button's own string, and a
// routine can outlive that. An unknown answer, a button that is gone or a missing word ends it
// with no effect.
engine::Routine GameController::Answer(std::string choice) {
    auto it = choices.find(choice);
    engine::Object* o = it == choices.end() ? nullptr : it->second.Get();
    ChoiceButton* button = o ? o->GetComponent<ChoiceButton>() : nullptr;
    if (!button || !wordExample) co_return;
    if (choice == correctChoice) {
        button->HandleCorrect();
        if (auto* t = text.Get()) {
            t->SetText(wordExample->text);
            Theme::ChangeColorInWord(*t, {0, 1}, firstLetterColor);
        }
        co_await GameCompleted();
    } else {
        if (auto* sfx = AudioSources::instance.Get()) sfx->PlayWrongSFX();
        co_await button->HandleWrong();
    }
}

engine::Routine GameController::GameCompleted() {
    if (auto* b = backButton.Get()) b->SetActive(false);
    // The buttons go dead before the first wait, so a second press cannot start another answer
    // while this one plays out. Reset later replaces them with fresh, live ones.
    for (auto& [answer, ref] : choices)
        if (engine::Object* o = ref.Get())
            if (auto* b = o->GetComponentInChildren<engine::Button>()) b->SetEnabled(false);
    if (auto* sfx = AudioSources::instance.Get()) sfx->PlayCompletedSFX();
    co_await engine::Delay(500);
    // Plays a source and returns when it falls silent. The frame passes before isPlaying is first
    // asked, so the wait lasts at least one frame. Without a source it returns at once, and it
    // stops waiting if the source disappears.
    auto playAndWait = [](engine::AudioSource* source) -> engine::Routine {
        if (!source) co_return;
        engine::Ref<engine::AudioSource> s(source);
        s->Play();
        do co_await engine::NextFrame();
        while (s && s->isPlaying());
    };
    co_await playAndWait(winSFX.Get());
    co_await engine::Delay(500);
    // The word may be gone with its template; the question then just ends.
    engine::Ref<WordExample> word = wordExample;
    if (auto* s = speechSrc.Get(); s && word) {
        s->clip = word->vowel;
        co_await playAndWait(s);
    }
    if (auto* s = speechSrc.Get(); s && word) {
        s->clip = word->speech;
        co_await playAndWait(s);
    }
    co_await engine::Delay(1000);
    // Counted just before Reset with no wait between them, so the robot player, which tells
    // questions apart by this number, finds the new count together with the new buttons.
    ++questionsSolved;
    Reset();
}

void GameController::Reset() {
    auto& engine = engine::Engine::Current();
    // Must come before Init, which empties the map and with it the only list of these buttons.
    for (auto& [answer, ref] : choices) engine.Destroy(ref.Get());
    Init();
}

void GameController::Reflect(engine::Reflector& r) {
    r.Field("shape", shape);
    r.Field("tanweens", tanweens);
    r.Field("choicesGrid", choicesGrid);
    r.Field("choiceButtonPrefab", choiceButtonPrefab);
    r.Field("image", image);
    r.Field("text", text);
    r.Field("winSFX", winSFX);
    r.Field("speechSrc", speechSrc);
    r.Field("firstLetterColor", firstLetterColor);
    r.Field("backButton", backButton);
    r.Field("wordExample", wordExample);
    r.Field("correctChoice", correctChoice);
    r.Field("choices", choices);
    r.Field("questionsSolved", questionsSolved);
    r.Method("Init", &GameController::Init);
    r.Method("Reset", &GameController::Reset);
    r.Method("SpeakWord", &GameController::SpeakWord);
}

}  // namespace game::Tanween
