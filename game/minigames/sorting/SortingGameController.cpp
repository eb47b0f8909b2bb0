/*
 * Runs a round of sorting pictures into letter boxes. OnStart picks a run of neighbouring letters,
 * gathers and shuffles their words, hands the letters to the boxes and starts the first picture.
 * From then on OnUpdate grabs, drags and drops, and a correct drop advances currentExampleIndex
 * and creates the next picture, or ends the level after the last word. Letters and boxes are
 * paired by index, while a drop is judged by comparing Shape IDs.
 */
#include "game/minigames/sorting/SortingGameController.h"

#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RectTransform.h"
#include "game/letters/WordExample.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/common/SummaryPopup.h"
#include "game/minigames/sorting/SortingBox.h"
#include "game/minigames/sorting/SortingItem.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing_game/UserTouch.h"

namespace game::SortingImages {

namespace {
// Random draws of the letters tried before taking the first run of letters that has words.
constexpr int kDraws = 8;
}  // namespace

void GameController::OnStart() {
    if (auto* hint = object().GetComponent<IdleHint>()) {
        // The callback captures a Ref and tests it on each call, so it answers false once the Ref
        // is empty instead of using a bare this.
        engine::Ref<GameController> self(this);
        hint->moveSource = [self](engine::Vec3& from, engine::Vec3& to) { return self && self->RightMove(from, to); };
    }
    if (auto* b = backButton.Get()) b->SetActive(true);
    // The order matters: the words are collected from the chosen letters, and the boxes and first
    // picture need both lists.
    MakeShortListOfShapes();
    CreateWordExamplesList();
    // Box i gets letter i; boxes beyond the letters are cleared with nullptr.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (auto* box = boxes[i].Get()) box->SetShape(i < letters.size() ? letters[i].Get() : nullptr);
    if (wordExamples.empty()) return;  // logged when the letters were chosen
    StartRoutine(CreateImage());
}

// Fills letters with maxShapes neighbours: with maxShapes 3, a start of 2 takes entries 2, 3 and
// 4. The caller must keep start + maxShapes within the catalogue, as there is no range check here.
void GameController::ChooseLetters(int start) {
    letters.clear();
    ShapesManager& catalogue = ShapesManager::GetCurrentShapesManager();
    for (int k = 0; k < maxShapes; ++k) {
        auto& record = catalogue.shapes[static_cast<size_t>(start + k)];
        engine::Object* prefab = record.prefab.Get();
        Shape* letter = prefab ? prefab->GetComponent<Shape>() : nullptr;
        if (!letter)
            engine::Log::Error("SortingImages.GameController: letter " + std::to_string(start + k) + " of catalogue '" +
                               catalogue.object().name + "' has no template with a Shape");
        // A missing letter is still added as null, so that later letters keep the index of their
        // box.
        letters.emplace_back(letter);
    }
}

bool GameController::HasBox(const Shape* letter) const {
    if (!letter) return false;
    // Letters beyond the number of boxes do not count, because no box shows them.
    const size_t n = std::min(letters.size(), boxes.size());
    for (size_t i = 0; i < n; ++i)
        if (const Shape* l = letters[i].Get(); l && boxes[i] && l->ID == letter->ID) return true;
    return false;
}

namespace {
const Shape* FirstLetter(const WordExample& word) {
    return word.letters.empty() ? nullptr : word.letters.front().Get();
}
}  // namespace

// Looks for a run of letters that can give at least one picture, first by chance and then in
// order. When it fails, CreateWordExamplesList finds no words and OnStart stops before making a
// picture.
void GameController::MakeShortListOfShapes() {
    letters.clear();
    ShapesManager* catalogue = ShapesManager::TryGetCurrentShapesManager();
    if (!catalogue) {
        engine::Log::Error("SortingImages.GameController on '" + object().Path() + "': no current letter catalogue");
        return;
    }
    const int n = static_cast<int>(catalogue->shapes.size());
    if (n < maxShapes) {
        engine::Log::Error("SortingImages.GameController: catalogue '" + catalogue->object().name + "' has " +
                           std::to_string(n) + " letters, needs at least " + std::to_string(maxShapes));
        return;
    }
    // One word is enough. It counts by its own first letter, not by the letter it is listed under,
    // so a word listed under the first box's letter may belong in the third.
    auto sortable = [this] {
        for (auto& letter : letters) {
            if (!letter) continue;
            for (auto& entry : letter->words) {
                engine::Object* o = entry.Get();
                const WordExample* word = o ? o->GetComponent<WordExample>() : nullptr;
                if (word && HasBox(FirstLetter(*word))) return true;
            }
        }
        return false;
    };
    // Every start from 0 to n - maxShapes, so the last letters can be drawn too.
    for (int draw = 0; draw < kDraws; ++draw) {
        // The upper bound is left out: with 28 letters and maxShapes 3, Range(0, 26) draws starts
        // 0 to 25.
        ChooseLetters(engine::Random::Range(0, n - maxShapes + 1));
        if (sortable()) return;
    }
    // The draws may repeat or miss runs, so this goes through each start once before giving up.
    for (int start = 0; start <= n - maxShapes; ++start) {
        ChooseLetters(start);
        if (sortable()) return;
    }
    engine::Log::Error("SortingImages.GameController: no " + std::to_string(maxShapes) +
                       " consecutive letters of catalogue '" + catalogue->object().name +
                       "' have a word to sort into their boxes");
}

// Applies the same first-letter test as MakeShortListOfShapes, so each word kept has a box that
// accepts it. Unusable entries are logged and skipped without stopping the round.
void GameController::CreateWordExamplesList() {
    wordExamples.clear();
    for (auto& letterRef : letters) {
        const Shape* letter = letterRef.Get();
        if (!letter) continue;
        for (size_t i = 0; i < letter->words.size(); ++i) {
            engine::Object* o = letter->words[i].Get();
            WordExample* word = o ? o->GetComponent<WordExample>() : nullptr;
            if (!word) {
                engine::Log::Error("SortingImages.GameController: word " + std::to_string(i) + " of '" +
                                   letter->object().name + "' has no WordExample");
                continue;
            }
            if (!HasBox(FirstLetter(*word))) {
                engine::Log::Warning("SortingImages.GameController: word '" + o->name + "' listed under '" +
                                     letter->object().name + "' starts with a letter that has no box; left out");
                continue;
            }
            wordExamples.emplace_back(word);
        }
    }
    const int count = static_cast<int>(wordExamples.size());
    // Shuffles in place by swapping each slot with itself or a later one. With four words, slot 0
    // draws from 0 to 3 and slot 3 can only draw itself.
    for (int i = 0; i < count; ++i) std::swap(wordExamples[i], wordExamples[engine::Random::Range(i, count)]);
}

// Makes the picture for currentExampleIndex only; PlaceBrick starts this again after each correct
// drop. It ends without a picture when a scene object is missing or the index is outside the list.
engine::Routine GameController::CreateImage() {
    auto& engine = engine::Engine::Current();
    engine::Object* items = engine.Find("Items");
    engine::Object* prefab = itemPrefab.Get();
    if (!items || !prefab || !spwanArea) {
        engine::Log::Error("SortingImages.GameController on '" + object().Path() +
                           "': needs an object named 'Items', itemPrefab and spwanArea");
        co_return;
    }
    if (currentExampleIndex < 0 || currentExampleIndex >= static_cast<int>(wordExamples.size())) co_return;
    engine::Object* copy = engine.Instantiate(*prefab, spwanArea->position(), 0, &items->transform());
    WordExample* word = wordExamples[static_cast<size_t>(currentExampleIndex)].Get();
    if (auto* picture = copy->GetComponent<SortingItem>()) {
        // The picture carries its word's first letter, which PlaceBrick and RightMove compare with
        // the boxes.
        picture->shape = word && !word->letters.empty() ? word->letters.front() : nullptr;
        picture->wordExample = word;
    } else {
        engine::Log::Error("SortingImages.GameController: itemPrefab '" + prefab->name + "' has no SortingItem");
    }
    co_await engine::NextFrame();
}

// Finds the picture still to be sorted by its "Shape" tag, which PlaceBrick removes on a correct
// drop. It searches from the last child to the first, and with no children the loop ends at once.
SortingItem* GameController::CurrentPicture() const {
    engine::Object* items = engine::Engine::Current().Find("Items");
    if (!items) return nullptr;
    for (int i = items->transform().childCount(); i-- > 0;) {
        auto* picture = items->transform().GetChild(i)->object().GetComponent<SortingItem>();
        if (picture && picture->shapeImage && picture->shapeImage->object().CompareTag("Shape")) return picture;
    }
    return nullptr;
}

// Supplies the idle hint with a move from the waiting picture to its box. When it returns false,
// from and to are left untouched.
bool GameController::RightMove(engine::Vec3& from, engine::Vec3& to) const {
    const SortingItem* picture = CurrentPicture();
    const Shape* letter = picture ? picture->shape.Get() : nullptr;
    if (!letter) return false;
    for (auto& boxRef : boxes)
        if (const SortingBox* box = boxRef.Get(); box && box->_shape && box->_shape->ID == letter->ID) {
            from = picture->transform().position();
            to = box->transform().position();
            return true;
        }
    return false;
}

void GameController::OnUpdate() {
    // The position is refreshed before the handlers, which all read mousePos. Their order lets a
    // press and release within one frame still pass through grab, drag and place.
    const engine::Vec3 p = UserTouch::GetCurrentPlatformClickPosition(engine::Camera::main());
    mousePos = {p.x, p.y};
    if (engine::Input::GetMouseButtonDown(0)) GrabItem();
    if (engine::Input::GetMouseButton(0)) DragItem();
    if (engine::Input::GetMouseButtonUp(0)) PlaceBrick();
}

void GameController::GrabItem() {
    // The first picture under the finger, even where it glides over a box or a sorted picture.
    engine::Collider2D* hit = UserTouch::DidHitCollWithTag("Shape");
    SortingItem* picture = hit ? hit->object().GetComponentInParent<SortingItem>() : nullptr;
    if (!picture) {
        // A box speaks only when no picture was hit, so a picture lying over a box is grabbed
        // instead. Here item stays as it was and no drag begins.
        if (engine::Collider2D* slot = UserTouch::DidHitCollWithTag("EmptySlot"))
            if (auto* box = slot->object().GetComponentInParent<SortingBox>()) box->PlayLetter();
        return;
    }
    item = &picture->transform();
    picture->FollowUserTouch();
    const engine::Vec3 at = picture->transform().position();
    // Keeping the offset stops the picture from jumping to centre itself under the finger. A
    // picture at (2, 1) grabbed at (1.5, 1) gives (0.5, 0); with the finger at (3, 2) it is then
    // drawn at (3.5, 2).
    dragOffect = engine::Vec2{at.x, at.y} - mousePos;
    grabPos_ = mousePos;
}

void GameController::DragItem() {
    engine::Transform* t = item.Get();
    if (!t) return;
    // Only x and y follow the finger; the depth is kept.
    const float z = t->position().z;
    t->SetPosition({mousePos.x + dragOffect.x, mousePos.y + dragOffect.y, z});
}

// Ends a drag in one of three ways: the right box keeps the picture, a wrong box plays the wrong
// sound, and a release outside the boxes close to the grab point speaks the word. All but the
// first send the picture home.
void GameController::PlaceBrick() {
    engine::Transform* t = item.Get();
    // Cleared before anything else, so no outcome below leaves a picture attached to the finger.
    item.Reset();
    SortingItem* picture = t ? t->object().GetComponent<SortingItem>() : nullptr;
    if (!picture) return;
    engine::Collider2D* slot = UserTouch::DidHitCollWithTag("EmptySlot");
    SortingBox* box = slot ? slot->object().GetComponentInParent<SortingBox>() : nullptr;
    if (box) {
        const Shape* boxLetter = box->_shape.Get();
        const Shape* pictureLetter = picture->shape.Get();
        if (boxLetter && pictureLetter && boxLetter->ID == pictureLetter->ID) {
            t->SetPosition(box->center ? box->center->position() : box->transform().position());
            if (auto* image = picture->shapeImage.Get()) {
                image->sortingLayerName = "Default";
                // The first sorted picture gets order 1 and the second 2, so later ones lie on
                // top. This must come before currentExampleIndex is advanced.
                image->sortingOrder = currentExampleIndex + 1;
                // Without the "Shape" tag, CurrentPicture passes over this picture and the hint
                // turns to the next one.
                image->object().tag = "Untagged";
            }
            if (auto* c = correct.Get()) c->Play();
            picture->PlayCorrect();
            ++currentExampleIndex;
            if (currentExampleIndex < static_cast<int>(wordExamples.size()))
                StartRoutine(CreateImage());
            else
                Invoke("FinishLevel", 1.5f);
            return;
        }
        if (auto* w = wrong.Get()) w->Play();
    } else if (glm::length(mousePos - grabPos_) < tapDistance) {
        picture->Speak();
    }
    const engine::Vec3 home = spwanArea ? spwanArea->position() : engine::Vec3{0, 0, 0};
    picture->GoHome({home.x, home.y});
}

void GameController::FinishLevel() {
    if (auto* b = backButton.Get()) b->SetActive(false);
    auto* opener = winPopup.Get();
    if (!opener) {
        engine::Log::Error("SortingImages.GameController on '" + object().Path() + "': winPopup not set");
        return;
    }
    // The summary is filled before the popup opens, and SayLetters starts afterwards because it
    // listens for the popup's own voice.
    FillSummary();
    opener->OpenPopup();
    StartRoutine(SayLetters());
}

namespace {
// The letter a letter template stands for: its name up to the first '-' ("ب-baa").
std::string LetterText(const Shape& letter) {
    const std::string& name = letter.object().name;
    // Without a dash, find returns npos and substr yields the whole name.
    return name.substr(0, name.find('-'));
}
}  // namespace

// Shows each letter with one of its words. The first letter goes through the summary's own fields,
// and the others get copies of its picture and label, placed beside the originals.
void GameController::FillSummary() {
    engine::Object* popup = winPopup->popup.Get();
    auto* summary = popup ? popup->GetComponent<SummaryPopup>() : nullptr;
    engine::Image* picture = summary ? summary->picture.Get() : nullptr;
    engine::ArabicText* label = summary ? summary->text.Get() : nullptr;
    if (!picture || !label) return;  // a plain popup: nothing to fill
    auto& engine = engine::Engine::Current();
    // Laid out like the boxes, right to left.
    constexpr float x[maxShapes] = {260, 0, -260};
    for (size_t i = 0; i < letters.size() && i < static_cast<size_t>(maxShapes); ++i) {
        const Shape* letter = letters[i].Get();
        if (!letter) continue;
        engine::Asset<engine::Sprite> first;
        // Takes the first match in the shuffled list, so the picture shown varies between rounds.
        // A letter without a word keeps an empty sprite.
        for (auto& w : wordExamples)
            if (const Shape* l = w ? FirstLetter(*w) : nullptr; l && l->ID == letter->ID) {
                first = w->image;
                break;
            }
        engine::Image* p = picture;
        engine::ArabicText* t = label;
        if (i > 0) {
            p = engine.Instantiate(picture->object(), picture->transform().parent())->GetComponent<engine::Image>();
            t = engine.Instantiate(label->object(), label->transform().parent())->GetComponent<engine::ArabicText>();
        }
        // Picture under the band, letter under it, both clear of the buttons' tops.
        if (auto* r = dynamic_cast<engine::RectTransform*>(&p->transform())) {
            r->anchoredPosition = {x[i], 155};
            r->sizeDelta = {160, 160};
        }
        if (auto* r = dynamic_cast<engine::RectTransform*>(&t->transform())) {
            r->anchoredPosition = {x[i], 10};
            r->sizeDelta = {240, 160};
        }
        t->fontSize = 130;
        if (i == 0) {
            summary->wordPicture = first;
            summary->wordText = LetterText(*letter);
            summary->wordClip = letter->speech;
        } else {
            p->sprite = first;
            t->SetText(LetterText(*letter));
        }
    }
}

// Speaks the letters one after another on the popup's voice. If the popup is already saying the
// first, index 0 is skipped and index 1 waits for silence; otherwise index 0 is spoken here.
engine::Routine GameController::SayLetters() {
    engine::Object* popup = winPopup ? winPopup->popup.Get() : nullptr;
    auto* summary = popup ? popup->GetComponent<SummaryPopup>() : nullptr;
    engine::Ref<engine::AudioSource> voice = summary ? summary->voice.Get() : nullptr;
    if (!voice) co_return;
    co_await engine::NextFrame();  // the popup says the first letter itself where it can
    for (size_t i = 0; i < letters.size(); ++i) {
        if (i == 0 && voice && voice->isPlaying()) continue;
        while (voice && voice->isPlaying()) co_await engine::NextFrame();
        const Shape* letter = letters[i].Get();
        if (!voice || !letter) co_return;
        voice->clip = letter->speech;
        voice->Play();
    }
}

void GameController::Reflect(engine::Reflector& r) {
    r.Field("mousePos", mousePos);
    r.Field("item", item);
    r.Field("spwanArea", spwanArea);
    r.Field("itemPrefab", itemPrefab);
    r.Field("correct", correct);
    r.Field("wrong", wrong);
    r.Field("winPopup", winPopup);
    r.Field("backButton", backButton);
    r.Field("letters", letters);
    r.Field("boxes", boxes);
    r.Field("wordExamples", wordExamples);
    r.Field("currentExampleIndex", currentExampleIndex);
    r.Field("dragOffect", dragOffect);
    r.Method("FinishLevel", &GameController::FinishLevel);
}

}  // namespace game::SortingImages
