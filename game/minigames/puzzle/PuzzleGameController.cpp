/*
 * Runs one round of the puzzle. OnStart takes the word from the album and makes a loose brick and
 * an empty slot for each letter. OnUpdate turns the pointer into grab, drag and drop; a brick
 * dropped on its own letter's slot is frozen there and raises the score, and a full score
 * schedules FinishLevel, which marks the word and opens the popup. The body type is the shared
 * sign of a brick's state: dynamic is loose, static is placed, and grabbing, dragging, the bounds
 * check and the idle hint all go by it.
 */
#include "game/minigames/puzzle/PuzzleGameController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/letters/LettersLoader.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/common/SummaryPopup.h"
#include "game/minigames/puzzle/BrickController.h"
#include "game/minigames/puzzle/PuzzleAlbumManager.h"
#include "game/minigames/puzzle/SlotController.h"
#include "game/tracing_game/UserTouch.h"

namespace game {

namespace {

// The colour of a filled slot, before the theme's hue: (255, 175, 40).
constexpr engine::Color kFilledSlot{1, 0.6862745f, 0.15686275f, 1};
// Where a placed brick sits from its slot collider's object, in world units.
constexpr engine::Vec2 kSnapOffset{0.7f, -0.7f};
// A loose brick is kept this far inside the play area (about half a brick).
constexpr float kBrickMargin = 0.8f;

engine::Animator* AnimatorOf(engine::Transform* t) {
    return t ? t->object().GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// False as well for null, for an object about to be destroyed and for one without a body, so
// callers can pass whatever they hold.
bool PuzzleGameController::IsItemDynamic(const engine::Object* object) {
    if (!object || object->pendingDestroy()) return false;
    auto* body = object->GetComponent<engine::Rigidbody2D>();
    return body && body->bodyType == engine::BodyType::Dynamic;
}

engine::Asset<engine::Sprite> PuzzleGameController::ThemePicture() const {
    // The round's own word comes first. Until OnStart has set it, the album's current choice
    // answers, and with neither the asset is empty.
    if (const WordExample* w = puzzle.Get()) return w->image;
    const PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get();
    const WordExample* w = album ? album->Puzzle() : nullptr;
    return w ? w->image : engine::Asset<engine::Sprite>{};
}

void PuzzleGameController::OnStart() {
    if (auto* back = backButton.Get()) back->SetActive(true);
    PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get();
    if (!album) {
        engine::Log::Error("PuzzleGameController on '" + object().Path() +
                           "': there is no puzzle album (the scene needs the PuzzleAlbum persistent manager)");
        return;
    }
    // The word is held for the whole round, so moving the album on later does not change the
    // letters in play.
    puzzle = album->Puzzle();
    // May stay null; PlaceBrick then paints the slot in the plain filled colour.
    themeChanger = object().GetComponent<ThemeChanger>();
    WordExample* word = puzzle.Get();
    if (!word) {
        engine::Log::Warning("PuzzleGameController: the album has no word " + std::to_string(album->PuzzleIndex()));
        return;
    }
    // The child cannot read: the word is heard when the puzzle starts, and again on its picture.
    if (auto* speech = wordSpeech.Get()) {
        speech->clip = word->speech;
        speech->Play();
    }
    if (auto* pictureObject = icon.Get())
        if (auto* picture = pictureObject->GetComponent<Icon>()) picture->SetImage(word->image);
    // A letter that occurs twice gets two bricks and two slots, and either brick fits either slot,
    // because matching goes by name.
    for (const engine::Ref<Shape>& letter : word->letters) {
        StartRoutine(CreateBrick(letter));
        StartRoutine(CreateEmptySlot(letter));
    }
    if (auto* area = spwanArea.Get()) area->object().SetActive(false);
    // A child who stops is shown the next brick going to its slot.
    if (auto* hint = object().GetComponent<IdleHint>()) {
        // The callback holds a Ref instead of a bare this, and answers false when it no longer
        // leads to a controller.
        engine::Ref<PuzzleGameController> self = this;
        hint->moveSource = [self](engine::Vec3& from, engine::Vec3& to) {
            PuzzleGameController* gc = self.Get();
            return gc && gc->NextMove(from, to);
        };
    }
}

bool PuzzleGameController::NextMove(engine::Vec3& from, engine::Vec3& to) const {
    // Pairs the first empty slot, in child order, with the first loose brick of the same letter.
    // For slots B, A, B with the first one filled, the hint is an A brick if one is loose,
    // otherwise a B brick. False means there is nothing to show.
    if (!slots || !bricks) return false;
    for (int s = 0; s < slots->childCount(); ++s) {
        const SlotController* slot = slots->GetChild(s)->object().GetComponentInChildren<SlotController>();
        if (!slot || !slot->IsEmpty() || !slot->shape) continue;
        for (int b = 0; b < bricks->childCount(); ++b) {
            engine::Transform* brick = bricks->GetChild(b);
            const BrickController* c = brick->object().GetComponent<BrickController>();
            if (!c || !c->shape || !IsItemDynamic(&brick->object())) continue;
            if (c->shape->object().name != slot->shape->object().name) continue;
            from = brick->position();
            to = slot->transform().position();
            return true;
        }
    }
    return false;
}

engine::Routine PuzzleGameController::CreateBrick(engine::Ref<Shape> letter) {
    auto& eng = engine::Engine::Current();
    const engine::Collider2D* line = spwanArea->object().GetComponent<engine::Collider2D>();
    if (!line) throw engine::MissingReferenceError("spwanArea '" + spwanArea->object().Path() + "' has no collider");
    const engine::Bounds b = line->bounds();
    // The brick enters at a random place along the collider's top edge: bounds from x -4 to 4 with
    // their top at 5 give some x in that span and y = 5.
    const float x = engine::Random::Range(b.min.x, b.max.x);
    engine::Object* copy = eng.Instantiate(*brickPrefab, engine::Vec3(x, b.max.y, 0), 0.0f, bricks.Get());
    // Set before the routine first waits, because the brick's OnStart dereferences it.
    if (auto* brick = copy->GetComponent<BrickController>()) brick->shape = letter;
    co_await engine::NextFrame();
}

engine::Routine PuzzleGameController::CreateEmptySlot(engine::Ref<Shape> letter) {
    engine::Object* copy = engine::Engine::Current().Instantiate(*slotPrefab, slots.Get());
    if (auto* slot = copy->GetComponentInChildren<SlotController>(true)) slot->shape = letter;
    co_await engine::NextFrame();
}

void PuzzleGameController::OnUpdate() {
    // Refreshed before the button checks, since GrabItem and DragItem read mousePos. Grab comes
    // first and place last, so a press and release seen in one frame still drop what was picked
    // up.
    const engine::Vec3 p = UserTouch::GetCurrentPlatformClickPosition(engine::Camera::main());
    mousePos = {p.x, p.y};
    if (engine::Input::GetMouseButtonDown(0)) GrabItem();
    if (engine::Input::GetMouseButton(0)) DragItem();
    if (engine::Input::GetMouseButtonUp(0)) {
        if (item) PlaceBrick();
        // Cleared on every release, whether or not the brick fitted, so a refused brick falls
        // under the bounds check below again.
        item.Reset();
    }
    // A brick pushed or dropped past the walls comes back inside.
    if (auto* area = playArea.Get(); area && bricks)
        for (int i = 0; i < bricks->childCount(); ++i) {
            engine::Transform* b = bricks->GetChild(i);
            const engine::Vec3 at = b->position();
            // The held brick is left to DragItem, which clamps it itself, and a placed one stays
            // in its slot even if a resized area no longer contains it. A loose brick at x = 9.5
            // with the right edge at 8 goes back to 8 - 0.8 = 7.2, and loses its speed so that it
            // is not carried straight out again.
            if (b != item.Get() && IsItemDynamic(&b->object()) && !area->Contains({at.x, at.y})) {
                const engine::Vec2 inside = area->Clamp({at.x, at.y}, kBrickMargin);
                b->SetPosition({inside.x, inside.y, at.z});
                if (auto* body = b->object().GetComponent<engine::Rigidbody2D>()) body->velocity = {0, 0};
            }
        }
    // Once: a word without letters would otherwise match its zero score every frame.
    if (const WordExample* word = puzzle.Get(); word && !finishScheduled_ && score == int(word->letters.size())) {
        // Placing runs earlier in the same update, so the wait starts in the very frame the last
        // right brick lands.
        Invoke("FinishLevel", waitBeforeSummary);
        finishScheduled_ = true;
        score = 0;
    }
}

void PuzzleGameController::GrabItem() {
    // Every collider under the finger, not only the first: a loose brick lying over a slot
    // must still be grabbable.
    static thread_local std::vector<engine::Collider2D*> hits;
    engine::Physics2D::OverlapPointAll(mousePos, hits);
    for (engine::Collider2D* c : hits) {
        // Both tests are needed: the tag picks out bricks, and the body type rules out those
        // already placed.
        if (!c->object().CompareTag("Shape") || !IsItemDynamic(&c->object())) continue;
        item = &c->transform();
        if (auto* anim = AnimatorOf(item.Get())) anim->SetBool("Drag", true);
        return;
    }
}

void PuzzleGameController::DragItem() {
    engine::Transform* t = item.Get();
    // Tested on each frame of the drag, so a brick that turns static or is queued for destruction
    // while held stops following the finger.
    if (!t || !IsItemDynamic(&t->object())) return;
    engine::Vec2 to = mousePos;
    if (auto* area = playArea.Get()) to = area->Clamp(to, kBrickMargin);
    t->SetPosition({to.x, to.y, 0});
    // Held in the finger: no fall builds up while it is carried.
    if (auto* body = t->object().GetComponent<engine::Rigidbody2D>()) body->velocity = {0, 0};
}

// Each early return below leaves the brick loose where it was let go. Missing the slots or hitting
// a filled one is silent; a different letter, or one missing on either side, plays the wrong
// sound.
void PuzzleGameController::PlaceBrick() {
    engine::Transform* brick = item.Get();
    if (!brick) return;
    if (auto* anim = AnimatorOf(brick)) anim->SetBool("Drag", false);
    engine::Collider2D* hit = UserTouch::DidHitCollWithTag("EmptySlot");
    if (!hit) return;
    SlotController* slot = hit->object().GetComponentInParent<SlotController>();
    if (!slot || !slot->IsEmpty()) return;
    const BrickController* controller = brick->object().GetComponent<BrickController>();
    const Shape* brickLetter = controller ? controller->shape.Get() : nullptr;
    const Shape* slotLetter = slot->shape.Get();
    // Compared by object name, so two Shape objects with the same name count as the same letter.
    if (!brickLetter || !slotLetter || slotLetter->object().name != brickLetter->object().name) {
        if (auto* w = wrong.Get()) w->Play();
        return;
    }
    const engine::Vec3 at = hit->transform().position();
    // Measured from the object that carries the hit collider, which may be a child of the slot: at
    // (2, 1) the brick lands on (2.7, 0.3) and keeps its own z.
    brick->SetPosition({at.x + kSnapOffset.x, at.y + kSnapOffset.y, brick->position().z});
    if (auto* body = brick->object().GetComponent<engine::Rigidbody2D>()) {
        body->velocity = {0, 0};
        // This takes the brick out of play: it no longer falls, cannot be grabbed again and is
        // passed over by NextMove.
        body->bodyType = engine::BodyType::Static;
    }
    if (auto* image = slot->SlotImage.Get()) {
        const engine::Color filled = themeChanger ? themeChanger->ChangeHue(kFilledSlot) : kFilledSlot;
        image->color = filled;
    }
    ++score;
    if (auto* c = correct.Get()) c->Play();
    // Closes the slot to later bricks, so a second brick of the same letter cannot score here, and
    // the hint moves on.
    slot->SetIsEmpty(false);
}

void PuzzleGameController::FinishLevel() {
    if (auto* back = backButton.Get()) back->SetActive(false);
    const WordExample* word = puzzle.Get();
    if (word) {
        if (auto* image = wordImage.Get()) image->overrideSprite = word->image;
        if (auto* text = wordText.Get()) text->SetText(word->text);
        // The mark goes to the album's index as it stands now, so SetNextWord must not be called
        // between the start of the round and this point.
        if (PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get()) album->MarkFinished(album->PuzzleIndex());
    }
    SummaryOpener& opener = *infoPopup;
    // The popup says the word again as it opens.
    if (engine::Object* popup = opener.popup.Get(); popup && word)
        if (auto* summary = popup->GetComponent<SummaryPopup>()) summary->wordClip = word->speech;
    // Comes last because activating the popup runs SummaryPopup::OnEnable, which reads wordClip at
    // that moment.
    opener.OpenPopup();
}

void PuzzleGameController::SetNextWord() {
    // Moves only the album's index; the new word's bricks and slots are made when a controller
    // next runs OnStart.
    if (PuzzleAlbumManager* album = PuzzleAlbumManager::Instance.Get()) album->SetNextWord();
}

void PuzzleGameController::Reflect(engine::Reflector& r) {
    r.Field("mousePos", mousePos);
    r.Field("item", item);
    r.Field("themeChanger", themeChanger);
    r.Field("puzzle", puzzle);
    r.Field("icon", icon);
    r.Field("slots", slots);
    r.Field("bricks", bricks);
    r.Field("spwanArea", spwanArea);
    r.Field("slotPrefab", slotPrefab);
    r.Field("brickPrefab", brickPrefab);
    r.Field("correct", correct);
    r.Field("wrong", wrong);
    r.Field("wordSpeech", wordSpeech);
    r.Field("score", score);
    r.Field("infoPopup", infoPopup);
    r.Field("backButton", backButton);
    r.Field("wordText", wordText);
    r.Field("wordImage", wordImage);
    r.Field("playArea", playArea);
    // OnUpdate schedules FinishLevel by this same string, so a rename has to change both places.
    r.Method("FinishLevel", &PuzzleGameController::FinishLevel);
    r.Method("SetNextWord", &PuzzleGameController::SetNextWord);
}

}  // namespace game
